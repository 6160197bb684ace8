#pragma once
// A small animated GIF encoder: the movie a node makes of a job's frames when
// ffmpeg is not installed. Colours are mapped to a fixed palette of 3 bits of
// red, 3 of green and 2 of blue; the picture data is LZW-compressed as the
// format requires. The animation loops.
#include <string>
#include <vector>

#include "tools/vlnode/image.h"

// The palette index (RRRGGGBB) of the colour `rgb` at pixel (x, y): each
// channel is ordered-dithered with a 4 x 4 Bayer pattern between its two
// nearest palette levels; a colour on the palette maps to itself.
unsigned GifPaletteIndex(const std::uint8_t* rgb, int x, int y);

// The GIF file of `frames`, shown `delayCs` hundredths of a second each.
// Empty when there are no frames, their sizes differ or a side exceeds 65535.
std::string EncodeGif(const std::vector<Image>& frames, unsigned delayCs);

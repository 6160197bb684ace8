#pragma once
// A small animated GIF encoder: the movie a node makes of a job's frames when
// ffmpeg is not installed. Colours are mapped to a fixed palette of 3 bits of
// red, 3 of green and 2 of blue; the picture data is LZW-compressed as the
// format requires. The animation loops.
#include <string>
#include <vector>

#include "tools/vlnode/image.h"

// The palette index of a colour: RRRGGGBB.
inline unsigned GifPaletteIndex(const std::uint8_t* rgb) {
  return (rgb[0] >> 5) << 5 | (rgb[1] >> 5) << 2 | rgb[2] >> 6;
}

// The GIF file of `frames`, shown `delayCs` hundredths of a second each.
// Empty when there are no frames, their sizes differ or a side exceeds 65535.
std::string EncodeGif(const std::vector<Image>& frames, unsigned delayCs);

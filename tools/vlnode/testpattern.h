#pragma once
// The built-in test renderer: a moving pattern per frame that a person can
// look at (a drifting colour gradient, a ball on a looping path and the frame
// number), and the blend of frames that the built-in composite makes.
#include <cstdint>
#include <vector>

#include "tools/vlnode/image.h"

inline constexpr int kTestFrameWidth = 320;
inline constexpr int kTestFrameHeight = 180;

// Frame `frame` of output `output` (from 1); outputs differ in their tint.
Image RenderTestFrame(std::uint32_t frame, unsigned output);

// Draws the frame number in the top left corner.
void StampFrameNumber(Image& image, std::uint32_t frame);

// The weighted average of same-sized pictures. False when there is none or
// their sizes differ.
bool BlendImages(const std::vector<Image>& images, const std::vector<int>& weights, Image& result);

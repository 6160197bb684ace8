// The intro's texts. The scroller's geometry is laid out for these exact
// lengths with 8-pixel glyphs: text 2 starts 920 pixels after text 1 and
// text 3 1928 pixels after it, two empty cells after each text.
#pragma once

#include <cstddef>

namespace intro {

// Paints the band the texts scroll in.
inline constexpr char kBand[] =
    "                                                                      "
    "                                     ";
inline constexpr char kText1[] =
    " Tandrilo proudly presents itself: the brand new release group whose "
    "releases no other group out there can match!";
inline constexpr char kText2[] =
    "Out now from Tandrilo: Velmora Render Farm 1.0, Pixel Forge Studio 2.1 "
    "and Wave Weaver 3.0 ... and more releases are coming!";
inline constexpr char kText3[] =
    "Want to join? Sign up at www.tandrilo.example/join or find the group on "
    "IRC in channel #tandrilo - all are welcome!";

inline constexpr int kText2Offset = 920;   // 113 * 8 + 16
inline constexpr int kText3Offset = 1928;  // 920 + 124 * 8 + 16

static_assert(sizeof kBand - 1 == 107);
static_assert(sizeof kText1 - 1 == 113);
static_assert(sizeof kText2 - 1 == 124);
static_assert(sizeof kText3 - 1 == 115);
static_assert(kText2Offset == (sizeof kText1 - 1) * 8 + 16);
static_assert(kText3Offset == kText2Offset + (sizeof kText2 - 1) * 8 + 16);

}  // namespace intro

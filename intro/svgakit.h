// Our graphics layer for the intro: a 640 x 480 screen of 256 palette
// colours shown through SDL2, with the calls the intro makes of a DOS SVGA
// graphics library. Drawing goes to an 8-bit frame buffer; the display shows
// it, through the palette, at every vertical retrace the program waits for.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kFontBytes = 4098;  // width, height, 256 glyphs of 16 rows

// Adapter detection: 1 when a display can be used, else 0.
int whichvga();
// Free memory in kilobytes and free file handles (our stand-ins for the free
// XMS memory and XMS handles). Returns 1.
int whichxms(unsigned int* kilobytes, unsigned int* handles);
// Opens the 640 x 480 display (full screen when SetFullScreen(true) came
// first), cleared to colour 0 with an all-black palette. Returns 1, or 0
// with SDL's text in VideoError().
int res640();
const char* VideoError();
void SetFullScreen(bool on);
// Closes the display again.
void restext();

// Display palette, 6 bits per component, entries first to last.
void palset(const uint8_t* palette, int first, int last);
void palget(uint8_t* palette, int first, int last);
// Fades entries first to last: speed < 0 from palette to black, speed > 0
// from black to palette, one step per retrace; |speed| is the step size in
// the 64 levels of a component, so 128 goes at once.
void palioauto(const uint8_t* palette, int first, int last, int speed);
void videooff();
void videoon();

// Reads a 256-colour PCX picture's size and 8-bit palette (768 bytes).
// Returns 1, or 0 when the file is missing or not a whole 256-colour PCX;
// then nothing is written.
int pcxgetinfo(const char* name, int* width, int* height, int* colours, uint8_t* palette);
// Draws the picture with its top left corner at (x, y), clipped to the
// screen; mode 1 overwrites. Returns 1, or 0 (nothing drawn) on a bad file.
int pcxput(int mode, int x, int y, const char* name);

// Makes a copy of the 4098-byte font the current font.
void fontset(const uint8_t* font);
// Draws text with the current font at (x, y), clipped to the screen. Mode 1
// paints each cell whole (fg on glyph bits, bg elsewhere); any other mode
// leaves the background pixels as they are.
void drwstring(int mode, int fg, int bg, const char* text, int x, int y);

// Waits for count vertical retraces, showing the frame buffer at each.
void sdelay(int count);

// Retraces waited so far.
long RetraceCount();
// Called after every retrace with its number and the frame shown, as
// 640 x 480 pixels of 0xAARRGGBB.
using RetraceHook = std::function<void(long retrace, const uint32_t* frame)>;
void SetRetraceHook(RetraceHook hook);

// The 8-bit frame buffer, kScreenWidth * kScreenHeight palette indexes.
uint8_t* ScreenPixels();

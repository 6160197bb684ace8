// The screen, its palette and the retrace: an 8-bit frame buffer converted
// through the palette into a streaming texture and presented with vsync.
#include "intro/svgakit.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

struct Display {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool vsync = false;        // presenting waits for the retrace by itself
  bool paced = false;        // no vsync on a real display: wait by the clock
  Uint64 period = 0;         // one refresh in performance-counter ticks
  Uint64 nextRetrace = 0;
};

Display display;
bool fullScreen = false;
bool videoOn = true;
std::string videoError;
std::array<uint8_t, kScreenWidth * kScreenHeight> pixels{};
std::array<uint8_t, 768> dac{};  // 6 bits per component
std::array<uint32_t, kScreenWidth * kScreenHeight> frame{};
long retraces = 0;
RetraceHook retraceHook;

uint8_t Expand6(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

void BuildFrame() {
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i) {
    colour[i] = 0xFF000000u;
    if (videoOn) colour[i] |= Expand6(dac[i * 3]) << 16 | Expand6(dac[i * 3 + 1]) << 8 | Expand6(dac[i * 3 + 2]);
  }
  // A plain loop: this runs for every pixel of every frame.
  const uint8_t* in = pixels.data();
  uint32_t* out = frame.data();
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) out[i] = colour[in[i]];
}

// Without vsync, a real display is still paced at its refresh rate; the
// dummy and offscreen drivers have no retrace to wait for.
void StartPacing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool headless = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
  display.paced = !display.vsync && !headless;
  SDL_DisplayMode mode;
  int hz = 60;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(display.window), &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  display.period = SDL_GetPerformanceFrequency() / static_cast<Uint64>(hz);
  display.nextRetrace = SDL_GetPerformanceCounter() + display.period;
}

void WaitByClock() {
  Uint64 now = SDL_GetPerformanceCounter();
  if (now < display.nextRetrace) {
    SDL_Delay(static_cast<Uint32>((display.nextRetrace - now) * 1000 / SDL_GetPerformanceFrequency()));
    display.nextRetrace += display.period;
  } else {
    display.nextRetrace = now + display.period;  // late: don't try to catch up
  }
}

// One vertical retrace: the frame buffer is shown through the palette.
void Retrace() {
  if (!display.renderer) return;
  BuildFrame();
  SDL_UpdateTexture(display.texture, nullptr, frame.data(), kScreenWidth * 4);
  SDL_RenderClear(display.renderer);
  SDL_RenderCopy(display.renderer, display.texture, nullptr, nullptr);
  SDL_RenderPresent(display.renderer);
  if (display.paced) WaitByClock();
  SDL_PumpEvents();  // keeps the window alive; keys stay queued for the keyboard
  ++retraces;
  if (retraceHook) retraceHook(retraces, frame.data());
}

void SetEntries(const uint8_t* palette, int first, int last, int numerator, int denominator) {
  first = std::max(first, 0);
  last = std::min(last, 255);
  for (int i = first * 3; i < (last + 1) * 3; ++i) {
    dac[i] = static_cast<uint8_t>((palette[i] & 63) * numerator / denominator);
  }
}

}  // namespace

int whichvga() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    videoError = SDL_GetError();
    return 0;
  }
  return 1;
}

const char* VideoError() { return videoError.c_str(); }

void SetFullScreen(bool on) { fullScreen = on; }

int res640() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && !whichvga()) return 0;
  const Uint32 flags = fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  display.window = SDL_CreateWindow("Tandrilo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                                    kScreenHeight, flags);
  if (display.window) display.renderer = SDL_CreateRenderer(display.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (display.renderer) {
    display.texture = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        kScreenWidth, kScreenHeight);
  }
  if (!display.texture) {
    videoError = SDL_GetError();
    restext();
    return 0;
  }
  SDL_RendererInfo info;
  display.vsync = SDL_GetRendererInfo(display.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  SDL_RenderSetLogicalSize(display.renderer, kScreenWidth, kScreenHeight);
  SDL_SetRenderDrawColor(display.renderer, 0, 0, 0, 255);
  SDL_ShowCursor(SDL_DISABLE);
  pixels.fill(0);
  dac.fill(0);
  videoOn = true;
  StartPacing();
  return 1;
}

void restext() {
  if (display.texture) SDL_DestroyTexture(display.texture);
  if (display.renderer) SDL_DestroyRenderer(display.renderer);
  if (display.window) SDL_DestroyWindow(display.window);
  display = Display{};
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void palset(const uint8_t* palette, int first, int last) { SetEntries(palette, first, last, 1, 1); }

void palget(uint8_t* palette, int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, 255);
  std::copy(dac.begin() + first * 3, dac.begin() + (last + 1) * 3, palette + first * 3);
}

void palioauto(const uint8_t* palette, int first, int last, int speed) {
  const int size = std::max(1, std::abs(speed));
  const int steps = (64 + size - 1) / size;
  for (int step = 1; step <= steps; ++step) {
    SetEntries(palette, first, last, speed < 0 ? steps - step : step, steps);
    Retrace();
  }
}

void videooff() { videoOn = false; }
void videoon() { videoOn = true; }

void sdelay(int count) {
  for (int i = 0; i < count; ++i) Retrace();
}

long RetraceCount() { return retraces; }

void SetRetraceHook(RetraceHook hook) { retraceHook = std::move(hook); }

uint8_t* ScreenPixels() { return pixels.data(); }

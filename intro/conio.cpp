/*
 * Turns SDL events into a queue of byte codes shared by kbhit and getch. kbhit fills it without
 * blocking, while getch blocks until it holds something and then takes one byte off the front.
 * Both stop reading events as soon as a code is waiting, so later keys stay in SDL's own queue, in
 * order.
 */
#include "intro/conio.h"

#include <SDL.h>

#include <cstring>
#include <deque>

namespace conio {
namespace {

std::deque<unsigned char> waiting;

struct ScanCode {
  SDL_Scancode key;
  unsigned char code;
};

constexpr ScanCode kExtended[] = {
    {SDL_SCANCODE_F1, 59},      {SDL_SCANCODE_F2, 60},       {SDL_SCANCODE_F3, 61},     {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},      {SDL_SCANCODE_F6, 64},       {SDL_SCANCODE_F7, 65},     {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},      {SDL_SCANCODE_F10, 68},      {SDL_SCANCODE_F11, 133},   {SDL_SCANCODE_F12, 134},
    {SDL_SCANCODE_HOME, 71},    {SDL_SCANCODE_UP, 72},       {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},   {SDL_SCANCODE_END, 79},      {SDL_SCANCODE_DOWN, 80},   {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_INSERT, 82},  {SDL_SCANCODE_DELETE, 83},
};

// Rows of the main keyboard with the scan code of their first key, for the
// Alt combinations.
struct Row {
  const char* keys;
  unsigned char first;
};
constexpr Row kAltRows[] = {{"1234567890-=", 120}, {"qwertyuiop[]", 16}, {"asdfghjkl;'", 30}, {"zxcvbnm,./", 44}};

// Queues two bytes, so a caller needs two getch calls for one such key, and kbhit stays nonzero
// between them.
void Extended(unsigned char code) {
  waiting.push_back(0);
  waiting.push_back(code);
}

void KeyDown(const SDL_Keysym& k) {
  for (const ScanCode& e : kExtended) {
    if (e.key == k.scancode) return Extended(e.code);
  }
  if (k.mod & KMOD_ALT) {
    for (const Row& row : kAltRows) {
      // The range test keeps out key 0, for which strchr would find the string's terminator. Alt+E
      // is at offset 2 in its row, giving 16 + 2 = 18.
      const char* at = k.sym > 0 && k.sym < 128 ? std::strchr(row.keys, static_cast<int>(k.sym)) : nullptr;
      if (at) return Extended(static_cast<unsigned char>(row.first + (at - row.keys)));
    }
    // An Alt combination outside the rows gives no code, instead of falling through to the plain
    // character.
    return;
  }
  switch (k.sym) {
    case SDLK_ESCAPE: return waiting.push_back(27);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return waiting.push_back(13);
    case SDLK_BACKSPACE: return waiting.push_back(8);
    case SDLK_TAB: return waiting.push_back(9);
    default: break;
  }
  const bool letter = k.sym >= 'a' && k.sym <= 'z';
  // Ctrl is tested before Shift, so Ctrl+C gives 3 with or without Shift.
  if (letter && (k.mod & KMOD_CTRL)) return waiting.push_back(static_cast<unsigned char>(k.sym - 'a' + 1));
  if (letter && (k.mod & (KMOD_SHIFT | KMOD_CAPS))) return waiting.push_back(static_cast<unsigned char>(k.sym - 32));
  if (k.sym >= 32 && k.sym < 127) waiting.push_back(static_cast<unsigned char>(k.sym));
}

void Take(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN) KeyDown(e.key.keysym);
  if (e.type == SDL_QUIT) waiting.push_back(27);
}

}  // namespace

int kbhit() {
  SDL_Event e;
  while (waiting.empty() && SDL_PollEvent(&e)) Take(e);
  return !waiting.empty();
}

int getch() {
  SDL_Event e;
  while (waiting.empty()) {
    if (!SDL_WaitEvent(&e)) return 0;
    Take(e);
  }
  const int c = waiting.front();
  waiting.pop_front();
  return c;
}

}  // namespace conio

// Module playback: libxmp renders the tune at the mixing rate, an SDL audio
// stream converts it to the device's rate, and the device's callback pulls
// it. The callback runs on SDL's audio thread with the device locked, so
// every change to the playing state here is made under that lock.
#include "intro/vatkit.h"

#include "intro/blaster.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

MOD* mod_data = nullptr;
int sberr = 0;
const char* const errname[] = {
    "no error",
    "the BLASTER variable is malformed",
    "the BLASTER variable names an unknown setting",
    "the BLASTER variable gives no port address (A)",
    "the BLASTER variable gives no interrupt (I)",
    "the BLASTER variable gives no DMA channel (D)",
    "the BLASTER variable has a value out of range",
    "no audio device could be opened",
};
static_assert(sizeof errname / sizeof *errname == kNoAudioDevice + 1, "one text per set-up error");

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kChunkFrames = 256;

// 0 means no device is open.
SDL_AudioDeviceID device = 0;
SDL_AudioStream* stream = nullptr;
unsigned int mixingRate = 11000;
MOD* playing = nullptr;  // the module the callback renders, null when stopped

// Renders one chunk of the playing module into the stream; at the end of
// its last repeat the module stops.
void RenderChunk() {
  // 256 stereo frames of two 16-bit samples, 1024 bytes. At 11000 Hz a chunk becomes about 1026
  // frames at the device's 44100.
  Sint16 chunk[kChunkFrames * 2] = {};
  // libxmp stops at this loop count and takes 0 as endless: repeat -1 gives 0, repeat 0 gives 1, a
  // single pass.
  const int loops = playing->repeat < 0 ? 0 : playing->repeat + 1;
  if (xmp_play_buffer(playing->context, chunk, sizeof chunk, loops) != 0) {
    xmp_end_player(playing->context);
    playing = nullptr;
    return;
  }
  SDL_AudioStreamPut(stream, chunk, sizeof chunk);
}

// RenderChunk clears playing when the tune ends, which also ends this loop; what the stream can't
// fill is silence.
void Mix(void*, Uint8* out, int length) {
  while (playing && SDL_AudioStreamAvailable(stream) < length) RenderChunk();
  // SDL returns -1 on failure, which max turns into a fully silent buffer.
  const int got = std::max(0, SDL_AudioStreamGet(stream, out, length));
  std::memset(out + got, 0, static_cast<size_t>(length - got));
}

// Call with the device locked. Clearing the stream drops converted sound still waiting, so it
// can't lead into the next tune.
void Stop() {
  if (playing) xmp_end_player(playing->context);
  playing = nullptr;
  if (stream) SDL_AudioStreamClear(stream);
}

// A stream's rates are fixed when it is made, so a new mixing rate needs a new stream; buffered
// sound is lost.
void NewStream() {
  if (stream) SDL_FreeAudioStream(stream);
  stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, static_cast<int>(mixingRate), AUDIO_S16SYS, 2, kDeviceRate);
}

const char* LoadErrorText(int code) {
  switch (code) {
    case -XMP_ERROR_FORMAT: return "unsupported module format";
    case -XMP_ERROR_LOAD: return "error loading file";
    case -XMP_ERROR_DEPACK: return "error depacking file";
    case -XMP_ERROR_SYSTEM: return std::strerror(errno);
    default: return "internal error";
  }
}

}  // namespace

int SBSetUp() {
  sberr = CheckBlaster(std::getenv("BLASTER"));
  if (sberr != kBlasterOk) return 0;
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Mix;
  // Allowing no changes makes SDL convert for the hardware itself, so Mix gets exactly this
  // format.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    sberr = kNoAudioDevice;
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  // The device opens paused, so Mix can't run before the stream exists.
  NewStream();
  return 1;
}

// Call before ModCommand(0): a module takes its rate when its player starts, and a running one
// keeps the old rate.
void SetSampleRate(unsigned int rate) {
  SDL_LockAudioDevice(device);
  mixingRate = rate;
  NewStream();
  SDL_UnlockAudioDevice(device);
}

void GoVarmint() { SDL_PauseAudioDevice(device, 0); }

void DropDeadVarmint() {
  if (device) SDL_PauseAudioDevice(device, 1);
}

MOD* LoadMod(const char* name, char* errtext) {
  xmp_context context = xmp_create_context();
  // Cleared so that LoadErrorText doesn't describe an earlier, unrelated error.
  errno = 0;
  const int code = context ? xmp_load_module(context, const_cast<char*>(name)) : -XMP_ERROR_SYSTEM;
  if (code != 0) {
    std::snprintf(errtext, 100, "%s: %s", name, LoadErrorText(code));
    if (context) xmp_free_context(context);
    return nullptr;
  }
  // The caller owns the result and gives it back with FreeMod.
  return new MOD{context, 0};
}

// Every command stops the current tune first, so 0 starts mod_data from its beginning and other
// values only stop. If the player can't start, playing stays null and Mix gives silence.
void ModCommand(int command) {
  SDL_LockAudioDevice(device);
  Stop();
  if (command == 0 && mod_data &&
      xmp_start_player(mod_data->context, static_cast<int>(mixingRate), 0) == 0) {
    playing = mod_data;
  }
  SDL_UnlockAudioDevice(device);
}

void FreeMod(MOD* mod) {
  if (!mod) return;
  SDL_LockAudioDevice(device);
  if (playing == mod) Stop();
  if (mod_data == mod) mod_data = nullptr;
  SDL_UnlockAudioDevice(device);
  // Done outside the lock, as the callback no longer refers to this module.
  xmp_release_module(mod->context);
  xmp_free_context(mod->context);
  delete mod;
}

void SBCleanUp() {
  if (!device) return;
  // Closing comes first: it ends the callback, which uses the stream freed below. The module
  // itself is left to FreeMod.
  SDL_CloseAudioDevice(device);
  device = 0;
  playing = nullptr;
  SDL_FreeAudioStream(stream);
  stream = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Our sound layer for the intro: module tunes played through libxmp on
// SDL2's audio, with the calls the intro makes of a DOS Sound Blaster kit.
// The BLASTER environment variable keeps its meaning: when it is set, it
// must be a well-formed card setting ("A220 I5 D1 H5 P330 T6"); when it is
// missing or empty, the default audio device is used.
#pragma once

#include <xmp.h>

// A loaded module tune.
struct MOD {
  xmp_context context = nullptr;
  int repeat = 0;           // times to play it again after the first; -1 for ever
};

// The module that ModCommand starts.
extern MOD* mod_data;
// Why SBSetUp failed: an index into errname.
extern int sberr;
extern const char* const errname[];

// Checks BLASTER and opens the audio device. Returns nonzero when it is set
// up, else 0 with sberr set.
int SBSetUp();
// The mixing rate in Hz for the modules started from now on.
void SetSampleRate(unsigned int rate);
// Starts / stops the playback machinery (the device's callback).
void GoVarmint();
void DropDeadVarmint();
// Loads a module file. Returns it, or null with a text of at most 100
// characters (the terminating zero included) in errtext.
MOD* LoadMod(const char* name, char* errtext);
// 0: play mod_data from the start; 1: stop.
void ModCommand(int command);
void FreeMod(MOD* mod);
// Closes the audio device and releases the kit's buffers.
void SBCleanUp();

// The BLASTER environment variable: space-separated settings, each a letter
// and a number (A port, I interrupt, D DMA channel, H high DMA channel, M
// mixer port, P MIDI port, T card type, E wave-table port).
#pragma once

enum BlasterError {
  kBlasterOk = 0,
  kBlasterMalformed,
  kBlasterUnknownSetting,
  kBlasterNoPort,
  kBlasterNoInterrupt,
  kBlasterNoDma,
  kBlasterOutOfRange,
  kNoAudioDevice,
};

// Checks a BLASTER value; null, empty or blank means no card is named.
BlasterError CheckBlaster(const char* value);

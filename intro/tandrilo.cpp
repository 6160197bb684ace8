// Tandrilo: the release group's intro. A picture fades in, the module tune
// plays, and three lines of text scroll along a band across the screen, one
// pixel per retrace, until Escape; then the tune stops and the picture fades
// out.
#include "intro/conio.h"
#include "intro/options.h"
#include "intro/svgakit.h"
#include "intro/texts.h"
#include "intro/vatkit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

MOD* song = nullptr;
uint8_t FONT[kFontBytes];
int16_t Player = 0;
uint8_t Qpcxpal[768];
uint8_t key = 12;

namespace {

constexpr int kBandY = 215;

// Stops the playback machinery and releases the sound device.
void StopSound() {
  DropDeadVarmint();
  SBCleanUp();
}

}  // namespace

void SetBlaster(unsigned int rate) {
  if (!SBSetUp()) {
    std::fprintf(stderr, "SB_Setup returned this error: %s \n", errname[sberr]);
    std::exit(1);
  }
  SetSampleRate(rate);
  GoVarmint();
}

void Setup() {
  Player = 640;
  SetBlaster(11000);
  whichvga();
  unsigned int kilobytes = 0, handles = 0;
  whichxms(&kilobytes, &handles);
  if (kilobytes < 1 || handles < 1) {
    StopSound();
    std::fputs("No XMS", stderr);
    std::exit(0);
  }
  if (!res640()) {
    StopSound();
    std::fprintf(stderr, "Cannot open the 640 x 480 display: %s\n", VideoError());
    std::exit(1);
  }
}

void Play(const char* name) {
  char error[100];
  song = LoadMod(name, error);
  if (!song) {
    StopSound();
    std::fprintf(stderr, "ERROR loading MOD:  %s\n", error);
    std::exit(1);
  }
  song->repeat = -1;
  mod_data = song;
  ModCommand(0);
}

void PutBack() {
  int width, height, colours;
  pcxgetinfo("tandrilo.pcx", &width, &height, &colours, Qpcxpal);
  for (uint8_t& component : Qpcxpal) component >>= 2;
  palset(Qpcxpal, 0, 255);
  videooff();
  pcxput(1, 0, 0, "tandrilo.pcx");
  palget(Qpcxpal, 0, 255);
  palioauto(Qpcxpal, 0, 255, -128);
  videoon();
  palioauto(Qpcxpal, 0, 255, 4);
}

void PutText(const char* text, const char* font, unsigned char fg, unsigned char bg, int x, int y) {
  FILE* file = std::fopen(font, "rb");
  if (!file) {
    restext();
    StopSound();
    std::fprintf(stderr, "Error loading font %s", font);
    std::exit(1);
  }
  // A short file leaves the rest of the font read before in place.
  [[maybe_unused]] const size_t got = std::fread(FONT, 1, sizeof FONT, file);
  std::fclose(file);
  fontset(FONT);
  drwstring(1, fg, bg, text, x, y);
}

char getkey() {
  if (!conio::kbhit()) return 0;
  const int c = conio::getch();
  if (c == 0) {
    conio::getch();  // an extended key's code
    return 0;
  }
  return static_cast<char>(c);
}

int main(int argc, char** argv) {
  const int exitCode = intro::ParseCommandLine(argc, argv);
  if (exitCode >= 0) return exitCode;
  intro::StartOptions();

  Setup();
  Play("TANDRILO.MOD");
  PutBack();
  PutText(intro::kBand, "GLYF.FON", 5, 4, -1, kBandY);
  while (key != 27) {
    key = static_cast<uint8_t>(getkey());
    PutText(intro::kText1, "GLYF.FON", 8, 4, Player, kBandY);
    PutText(intro::kText2, "GLYF.FON", 8, 4, Player + intro::kText2Offset, kBandY);
    PutText(intro::kText3, "GLYF.FON", 8, 4, Player + intro::kText3Offset, kBandY);
    sdelay(1);
    intro::TraceFrame(Player);
    Player = static_cast<int16_t>(Player - 1);
    if (Player < -3000) Player = 640;
  }
  ModCommand(1);
  FreeMod(song);
  palioauto(Qpcxpal, 0, 255, -4);
  restext();
  StopSound();
  return 0;
}

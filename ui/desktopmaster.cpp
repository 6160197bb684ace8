/*
 * Runs the desktop master from the display check to the exit code. The check comes before
 * QApplication, which ends the process itself when it can't open a display. The cDesktop is made
 * before the settings are read, since its constructor sets the shell that shows their messages.
 */
#include "ui/desktopmaster.h"

#include <QApplication>
#include <cstdio>

#include "core/pollcycle.h"
#include "core/prefs.h"
#include "core/prefscheck.h"
#include "core/prefscmdline.h"
#include "core/prefsexclusive.h"
#include "ui/desktop.h"
#include "ui/uilook.h"

namespace ui {

bool DisplayAvailable(const std::function<const char*(const char*)>& env,
                      const std::function<bool(const char*)>& reachable) {
  // A non-empty value here is accepted with no connection tried; just DISPLAY is put to the test.
  // An empty value counts as unset.
  for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}) {
    const char* value = env(name);
    if (value && *value) return true;
  }
  const char* display = env("DISPLAY");
  return display && *display && reachable(display);
}

int RunDesktop(int& argc, char** argv, const CmdLineOptions& options) {
  if (!DisplayAvailable()) {
    std::fputs("velmora: no display to open the desktop on; run it with --headless\n", stderr);
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // the program ends by Exit only
  if (!PinUiLook()) std::fprintf(stderr, "velmora: the UI font %s is missing; the windows will look different\n", kUiFontFamily);
  int code = 0;
  {
    cDesktop desktop;
    LoadInitialPrefs();
    // This return still destroys desktop before app, as the inner scope ends first.
    if (!CheckSettings() || !CheckExclusive()) return 1;
    SetPollTick(static_cast<unsigned>(options.tickMs));
    desktop.Signals().Install([&desktop] { desktop.RequestExit(); });
    if (desktop.Start()) code = desktop.Run();
  }  // the desktop unsets the shell as it goes, before the application ends
  return code;
}

}  // namespace ui

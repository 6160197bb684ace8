// The render-farm master. Start-up: the settings file is chosen, the command
// line applied, then the shell (the desktop, or the console with --headless)
// runs the rest (settings, exclusive check, restart of the job list, the poll
// cycles) until Exit.
#include <cstdio>

#include "console/consolemaster.h"
#include "core/prefs.h"
#include "core/prefscmdline.h"
#include "platform/options.h"
#include "ui/desktopmaster.h"

int main(int argc, char** argv) {
  InitPrefs();
  const CmdLineOptions& options = ProcessCmdLine(argc, argv);
  if (!options.error.empty()) return platform::ReportBadCommandLine("velmora", options.error);
  if (options.help) {
    std::fputs(UsageText("velmora").c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("velmora %s\n", VL_VERSION);
    return 0;
  }
  return options.headless ? RunHeadless(options) : ui::RunDesktop(argc, argv, options);
}

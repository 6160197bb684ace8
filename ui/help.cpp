#include "ui/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace ui {

std::int16_t bHelped = 0;

// Beside the program in a build tree; in the data directory once installed.
QString HelpFile() {
  const QString beside = QCoreApplication::applicationDirPath() + "/help/velmora.html";
  return QFileInfo::exists(beside) ? beside : QStringLiteral(VL_INSTALLED_HELP);
}

bool OpenHelp() { return QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFile())); }

}  // namespace ui

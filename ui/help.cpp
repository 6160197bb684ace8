#include "ui/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace ui {

std::int16_t bHelped = 0;

QString HelpFile() { return QCoreApplication::applicationDirPath() + "/help/velmora.html"; }

bool OpenHelp() { return QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFile())); }

}  // namespace ui

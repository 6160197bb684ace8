#include "ui/desktop.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "core/commands.h"
#include "core/pollcycle.h"
#include "core/prefswindow.h"
#include "foundation/globals.h"
#include "foundation/menus.h"
#include "job/jobcont.h"
#include "log/restart.h"
#include "node/nodecont.h"
#include "node/nodefactory.h"
#include "ui/about.h"
#include "ui/docwins.h"
#include "ui/help.h"
#include "ui/images.h"
#include "ui/jobdonedlg.h"
#include "ui/kit/kitdefaults.h"
#include "ui/message.h"
#include "ui/nodewin.h"
#include "ui/prefsdlg.h"

namespace ui {
namespace {

cDesktop* running = nullptr;  // the desktop whose timer the core sets again

Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// How long a signal's Exit waits for a command or dialog to finish.
constexpr int kExitRetryMs = 100;

}  // namespace

cDesktop::cDesktop() {
  SetShell(&shell_);
  SetNodeFactory([this](const char* name) { return shell_.CreateNode(name); });
}

cDesktop::~cDesktop() {
  // The ordered end: the timer; the deletions of freed outputs; the nodes
  // (disconnected by Exit) with their windows and the jobs, whose logs are
  // closed; the frame with the status window, the font, the classes; the
  // shell last, before the application.
  SetPollTimerSetter(nullptr);
  if (running == this) running = nullptr;
  deletion_.reset();  // every deletion finished while the jobs and the shell are there
  while (Node* node = Nodes.Pop()) delete node;
  while (Job* job = Jobs.Pop()) delete job;
  shell_.AttachFrame(nullptr);
  frame_.reset();
  if (led_) UnloadLedFont(*led_);
  if (classesRegistered_) {
    cStatusWindow::Unregister();
    cDocWindow::Unregister();
  }
  if (kitRegistered_) kit::CPReleaseDefaults();
  SetNodeFactory({});
  SetShell(nullptr);
}

bool cDesktop::Start() {
  if (!(kitRegistered_ = kit::CPRegisterDefaults())) return false;
  if (!(classesRegistered_ = cDocWindow::Register() && cStatusWindow::Register())) return false;
  QString problem;
  if (!(led_ = LoadLedFont(EmbeddedLedFont(), problem))) {
    QMessageBox::warning(nullptr, WinApp::szAppName, problem);
    return false;
  }
  const QPixmap pattern = LoadImage("BAKBRUSH");
  if (pattern.isNull()) return false;
  InitNodeWindows(led_->font, QBrush(pattern));
  frame_ = std::make_unique<cFrameWindow>([this](int id) { DoCommands(static_cast<unsigned>(id)); }, led_->font);
  if (!frame_->Status()) return false;
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  const Rect at = RestoreWindowPos(ToRect(desktop));
  frame_->setGeometry(at.left, at.top, at.Width(), at.Height());
  shell_.AttachFrame(frame_.get());
  MenuInit();
  frame_->show();
  frame_->raise();
  Nodes.ReleaseStrandedNodes();
  // No cycle runs before the jobs of the job list are taken up: the timer
  // starts once the restart returned.
  RestartProcessing();
  deletion_.emplace();
  running = this;
  SetPollTimerSetter(SetPollTimer);
  QObject::connect(&frame_->PollTimer(), &QTimer::timeout, [] { PollCycle(); });
  SetTimer(PollInterval());
  return true;
}

void cDesktop::SetPollTimer(unsigned ms) {
  if (running) running->SetTimer(ms);
}

void cDesktop::SetTimer(unsigned ms) {
  if (!frame_) return;
  frame_->PollTimer().stop();
  frame_->PollTimer().start(static_cast<int>(ms));
}

void cDesktop::DoCommands(unsigned id) {
  if (ended_) return;
  ++commandDepth_;
  StatusView* status = shell_.StatusWindow();
  switch (id) {
    case IDM_PREFERENCES: ShowPreferences(frame_.get(), frame_->Status(), frame_->StatusStrip()); break;
    case IDM_COMPLETEDJOBS: ShowJobsLog(frame_.get()); break;
    case IDM_CASCADE: frame_->CascadeWindows(); break;
    case IDM_TILE: frame_->TileWindows(); break;
    case IDM_ARRANGE: frame_->ArrangeIcons(); break;
    case IDM_HELP: bHelped = OpenHelp() ? 1 : 0; break;
    case IDM_ABOUT: AboutBox(frame_.get()); break;
    default:
      if (DoCoreCommand(id, status ? status->GetSelectedJob() : nullptr) == cmdEndProgram) EndProgram();
      break;
  }
  --commandDepth_;
}

void cDesktop::RequestExit() {
  if (ended_) return;
  if (commandDepth_ > 0 || bIgnoreTimer || QApplication::activeModalWidget()) {
    if (!exitPending_) {
      exitPending_ = true;
      QTimer::singleShot(kExitRetryMs, [this] {
        exitPending_ = false;
        RequestExit();
      });
    }
    return;
  }
  shell_.SetUnattended(true);
  DoCommands(IDM_EXIT);
  shell_.SetUnattended(false);
}

void cDesktop::EndProgram() {
  if (ended_) return;
  ended_ = true;
  // What the frame does as it goes: its position is kept, the timer stops.
  SaveWindowPos(ToRect(frame_->normalGeometry()));
  frame_->PollTimer().stop();
  frame_->hide();
  QCoreApplication::exit(0);
}

int cDesktop::Run() { return ended_ ? 0 : QApplication::exec(); }

}  // namespace ui

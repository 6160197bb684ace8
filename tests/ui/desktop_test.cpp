// The desktop master on the offscreen platform: its start-up and menu
// states, the commands of the main menu and its accelerator, questions
// answered while poll cycles go on, the error window and Exit.
#include <QApplication>
#include <QDesktopServices>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <cstring>
#include <functional>

#include "core/pollcycle.h"
#include "core/prefs.h"
#include "foundation/globals.h"
#include "foundation/menus.h"
#include "foundation/usererror.h"
#include "job/jobcont.h"
#include "job/jobwriter.h"
#include "node/nodecont.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tests/node/scripted_node.h"
#include "tests/support/tempdir.h"
#include "tests/ui/uitest.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/desktopmaster.h"
#include "ui/help.h"

namespace {

using testing_support::ScriptedNode;

// Runs `answer` on the modal dialog as soon as one is up (poll cycles run
// meanwhile, as they would while the operator thinks).
void WhenModal(std::function<void(QWidget*)> answer) {
  // Arm this before the call that opens the dialog: that call blocks in the modal loop, and only
  // this timer can answer from inside it. One call serves one dialog, so a test that expects two
  // questions arms it twice.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // The timer stops before the answer runs because an answer may spin the event loop itself,
    // through Eventually or qWait. A timer still ticking would then call the answer again on the
    // same dialog.
    timer->stop();
    // Deletion is deferred because this code runs inside the timer's own signal.
    timer->deleteLater();
    answer(modal);
  });
  timer->start();
}

// The box must carry `which`: button() returns null for a standard button the box does not have.
void Click(QMessageBox* box, QMessageBox::StandardButton which) { box->button(which)->click(); }

// The cast is unchecked, so `id` must name a push button of this dialog.
void ClickId(QWidget* dialog, int id) { static_cast<QPushButton*>(ui::GetDlgItem(dialog, id))->click(); }

// Waits until `done` holds while the event loop (and so the poll timer) runs.
bool Eventually(const std::function<bool()>& done, int ms = 5000) {
  // The condition is tested before the deadline, so one that already holds returns at once without
  // running any events. A timeout only returns false; callers wrap the call in QVERIFY to turn
  // that into a failure.
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(5);
  }
  return true;
}

}  // namespace

// Takes the addresses the desktop would open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  // QDesktopServices finds this slot by its name, given as the string "open", so renaming it
  // breaks the help test without a compile error.
  void open(const QUrl& url) { opened = url; }

 public:
  QUrl opened;
};

// Qt Test runs init before and cleanup after each test slot, so every test has its own directory
// and a newly started desktop. The tests act from two sides: through menu actions and dialogs, and
// through files that scripted agents and Submit put in the shared directory, which the running
// poll timer picks up. Results are read from the globals Jobs and Nodes and from the settings
// file.
class DesktopTest : public QObject {
  Q_OBJECT

 private:
  // Declared before desktop_ so that it is destroyed after it, the same order cleanup keeps.
  std::unique_ptr<testing_support::TempDir> dir_;
  std::unique_ptr<ui::cDesktop> desktop_;

  std::string Net() const { return dir_->Dir() + "net/"; }
  std::string Ini() const { return dir_->File("velmora.ini"); }
  // The default of -1 sets a key that was not written apart from a stored 0 or 1.
  int Setting(const char* key) { return platform::GetPrivateProfileInt("Misc", key, -1, Ini()); }
  ui::cFrameWindow* Frame() { return desktop_->Frame(); }
  // Gives null for a command that has no menu item yet; the tests of IDM_SHOWERRORS rely on that.
  QAction* Item(int command) { return Frame()->Menu().Action(command); }
  // Selects the job's row in the status window, as a click would.
  void Select(Job* job) { Frame()->Status()->List()->SelectRow(Frame()->Status()->JobIndex(job)); }

  // A job of `frames` render frames submitted to the shared directory.
  void Submit(const std::string& name, std::uint32_t frames) {
    // `frames` must be at least 1, since the unsigned `frames - 1` would wrap at 0. Ranges include
    // both ends: 4 frames become 0 to 3, for the goal and for the render process alike.
    jobwriter::JobSpec spec;
    spec.goalProcess = 0;
    spec.goalFirst = 0;
    spec.goalLast = frames - 1;
    spec.goalStep = 1;
    jobwriter::ProcessSpec proc;
    proc.first = 0;
    proc.last = frames - 1;
    proc.outputs = 1;
    proc.type = ttRender;
    spec.processes.push_back(proc);
    platform::MakeDirectory(Net() + name);
    // A failed check here returns from Submit alone; the calling test is marked as failed but runs
    // on until a check of its own stops it.
    QCOMPARE(jobwriter::WriteJobFile(Net() + name + "/" + name + ".JOB", spec), 0);
    // Written last, so a poll cycle that finds this file also finds a complete job file beside it.
    dir_->Write("net/" + name + ".JBN", "");
  }

  // An agent that registered and became active.
  void Activate(ScriptedNode& agent) {
    agent.Register(300);
    // Take() is polled until the master's reply arrives, because the reply is written by a poll
    // cycle that runs inside Eventually.
    QVERIFY(Eventually([&] { return agent.Take().has_value(); }));  // the handshake
    QVERIFY(agent.Send(nmNodeActivating));
    // The lookup is null until the master knows the node, so the pointer is tested before its
    // state is read.
    QVERIFY(Eventually([&] { return Nodes[agent.name().c_str()] && Nodes[agent.name().c_str()]->bState == ACTIVE; }));
  }

 private slots:
  void init() {
    dir_ = std::make_unique<testing_support::TempDir>();
    platform::MakeDirectory(Net());
    // The globals are set before the desktop is built and started, so that its start-up already
    // works with this directory, this settings file and this poll tick.
    SetSettingsFile(Ini());
    WinApp::szNetDrive.clear();
    WinApp::szNetDir = Net();
    // Tests toggle these flags and they outlive the desktop, so each test sets them again.
    bCanProcessJobs = bCanAddJobs = 1;
    bRunScheduler = 1;
    SetPollTick(10);
    desktop_ = std::make_unique<ui::cDesktop>();
    QVERIFY(desktop_->Start());
  }

  void cleanup() {
    // The desktop goes first: its poll timer must be gone before the shared directory it reads is
    // removed.
    desktop_.reset();
    SetPollTick(1000);
    dir_.reset();
  }

  void startsWithTheMenuStatesOfAnIdleFarm() {
    struct {
      int command;
      // Expected state with no job and no node: commands that need a selection are grey, while
      // IDM_DISCONNECTALL stays enabled even though there is nothing to disconnect.
      bool enabled;
    } items[] = {
        {IDM_PREFERENCES, true}, {IDM_EXIT, true},         {IDM_DISCONNECT, false}, {IDM_DISCONNECTALL, true},
        {IDM_CASCADE, true},      {IDM_PROCESSJOBS, true},  {IDM_STOPJOB, false},    {IDM_RESTARTJOB, false},
        {IDM_DELETEJOB, false},   {IDM_VIEWLOG, false},     {IDM_VIEWERRS, false},   {IDM_REDOERRS, false},
        {IDM_COMPLETEDJOBS, true}, {IDM_HELP, true},       {IDM_ABOUT, true},
    };
    for (const auto& item : items) {
      // Checks that the item exists before the next line dereferences it; the command number in
      // the message tells which row failed.
      QVERIFY2(Item(item.command), qPrintable(QString::number(item.command)));
      QVERIFY2(Item(item.command)->isEnabled() == item.enabled, qPrintable(QString::number(item.command)));
    }
    QVERIFY(Item(IDM_PROCESSJOBS)->isChecked());
    QVERIFY(Item(IDM_ACCEPTJOBS)->isChecked());
    // The item is not merely disabled, it does not exist until the first error is reported.
    QVERIFY(!Item(IDM_SHOWERRORS));
    QCOMPARE(Frame()->windowTitle(), QString("Velmora"));
    // The strip's columns are laid out for its width once shown: the last one's header shows.
    QVERIFY(ui::GetDlgItem(Frame()->StatusStrip(), 241)->isVisible());
    QCOMPARE(Frame()->PollTimer().interval(), 10);
    QVERIFY(Frame()->PollTimer().isActive());
  }

  void shiftF4TogglesAcceptJobsAndWritesTheSettings() {
    // Qt matches menu accelerators only in the active window, so the key press would go unnoticed
    // without this wait.
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    QTest::keyClick(Frame(), Qt::Key_F4, Qt::ShiftModifier);
    QCOMPARE(bCanAddJobs, 0);
    QVERIFY(!Item(IDM_ACCEPTJOBS)->isChecked());
    QCOMPARE(Setting("Accept"), 0);
    // The command writes both settings, not just the one it toggled: "Process" reads 1 here, not
    // the -1 of a missing key.
    QCOMPARE(Setting("Process"), 1);
    QTest::keyClick(Frame(), Qt::Key_F4, Qt::ShiftModifier);
    QCOMPARE(bCanAddJobs, 1);
    QVERIFY(Item(IDM_ACCEPTJOBS)->isChecked());
    QCOMPARE(Setting("Accept"), 1);
  }

  void processJobsSetsTheTimerAgainAndWritesTheSettings() {
    Item(IDM_PROCESSJOBS)->trigger();
    QCOMPARE(bCanProcessJobs, 0);
    QVERIFY(!Item(IDM_PROCESSJOBS)->isChecked());
    // Switching processing off slows the timer from init's 10 ms to 50 ms; switching it on again
    // below brings back 10.
    QCOMPARE(Frame()->PollTimer().interval(), 50);
    QCOMPARE(Setting("Process"), 0);
    // Cleared by hand so that the 1 read after the trigger can only come from the command.
    bRunScheduler = 0;
    Item(IDM_PROCESSJOBS)->trigger();
    QCOMPARE(bCanProcessJobs, 1);
    QCOMPARE(bRunScheduler, 1);
    QCOMPARE(Frame()->PollTimer().interval(), 10);
    QCOMPARE(Setting("Process"), 1);
  }

  void theFileAndJobDialogsOpenOverTheFrame() {
    for (const auto& [command, close] : {std::pair{IDM_PREFERENCES, 2}, std::pair{IDM_COMPLETEDJOBS, 1}}) {
      QWidget* owner = nullptr;
      // `close = close` makes a real variable of the structured binding, which a lambda cannot
      // capture directly before C++20.
      WhenModal([&owner, close = close](QWidget* dialog) {
        owner = dialog->parentWidget();
        ClickId(dialog, close);  // Cancel, Done
      });
      // Returns only when the dialog has closed, so `owner` is set by the next line; it would
      // still be null had no dialog come up.
      Item(command)->trigger();
      QCOMPARE(owner, static_cast<QWidget*>(Frame()));
    }
  }

  void theJobCommandsActOnTheSelectedJob() {
    Submit("ANIM", 2);
    QVERIFY(Eventually([] { return Jobs.lCount == 1; }));
    Job* job = Jobs.GetPtr(0);
    Select(job);
    vl_test::SaveScreenshot(Frame(), "desktop_job_selected");
    QVERIFY(Item(IDM_STOPJOB)->isEnabled());
    Item(IDM_STOPJOB)->trigger();
    QCOMPARE(int(job->State), int(jsStopped));
    QVERIFY(!Item(IDM_STOPJOB)->isEnabled());
    QVERIFY(Item(IDM_RESTARTJOB)->isEnabled());
    Item(IDM_RESTARTJOB)->trigger();
    QCOMPARE(int(job->State), int(jsWaiting));
    QVERIFY(Item(IDM_STOPJOB)->isEnabled());
    QVERIFY(!Item(IDM_RESTARTJOB)->isEnabled());
    // Armed before the trigger, which blocks until the question is answered. No must leave the job
    // unmarked.
    WhenModal([](QWidget* w) { Click(qobject_cast<QMessageBox*>(w), QMessageBox::No); });
    Item(IDM_DELETEJOB)->trigger();
    QCOMPARE(int(job->bRemove), 0);
    WhenModal([](QWidget* w) { Click(qobject_cast<QMessageBox*>(w), QMessageBox::Yes); });
    Item(IDM_DELETEJOB)->trigger();
    // Yes only marks the job. A later poll cycle takes it out of Jobs, and from then on `job` must
    // not be used.
    QCOMPARE(int(job->bRemove), 1);
    QVERIFY(Eventually([] { return Jobs.lCount == 0; }));
  }

  // A poll cycle that removes the job while "Delete the job?" is up: the
  // answer Yes must touch nothing (ASan sees any use of the freed job).
  void deleteAnsweredAfterACycleRemovedItsJobChangesNothing() {
    Submit("ANIM", 2);
    // The second job is what a misdirected Yes would hit: once ANIM is gone, BETA moves up to
    // index 0, and the last check reads its mark.
    Submit("BETA", 2);
    QVERIFY(Eventually([] { return Jobs.lCount == 2; }));
    Job* anim = Jobs.GetPtr(0);
    Select(anim);
    WhenModal([anim](QWidget* w) {
      anim->MarkForRemoval();
      QVERIFY(Eventually([] { return Jobs.lCount == 1; }));  // the timer's cycles ran under the question
      Click(qobject_cast<QMessageBox*>(w), QMessageBox::Yes);
    });
    Item(IDM_DELETEJOB)->trigger();
    QCOMPARE(Jobs.lCount, 1L);
    QCOMPARE(int(Jobs.GetPtr(0)->bRemove), 0);
  }

  // A node that goes away while "Disconnect Nodes" is up about it: the
  // answer goes nowhere, and the next node's question is asked afresh.
  void disconnectAnsweredAfterItsNodeLeftChangesNothing() {
    ScriptedNode fast(Net(), "FAST"), slow(Net(), "SLOW");
    Activate(fast);
    Activate(slow);
    QVERIFY(Item(IDM_DISCONNECT)->isEnabled());
    // Four frames leave work for both agents, so each has a task when the questions start.
    Submit("ANIM", 4);
    QVERIFY(Eventually([] { return Nodes["FAST"]->bHasTask && Nodes["SLOW"]->bHasTask; }));
    int questions = 0;
    // A named std::function, so that the handler can arm itself again for the second dialog. It
    // captures the test's locals by reference, which is fine because the trigger below does not
    // return before both questions are answered.
    std::function<void(QWidget*)> answer = [&](QWidget* dialog) {
      ++questions;
      QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(Frame()));
      // The order of the questions is not assumed: the text says which agent is meant, and that
      // one's files are removed.
      const std::string asked = ui::GetDlgItemText(dialog, 50).toStdString();
      ScriptedNode& agent = asked.find("FAST") != std::string::npos ? fast : slow;
      // The agent's machine goes away with its files.
      std::remove(agent.Path("OUT").c_str());
      std::remove(agent.Path("NOD").c_str());
      QVERIFY(Eventually([&] { return !Nodes[agent.name().c_str()]; }));
      // Armed before the click because the next question opens inside the same command. No events
      // run between these two lines, so the new timer cannot catch the dialog that is about to
      // close.
      if (questions == 1) WhenModal(answer);  // the next node's question comes
      ClickId(dialog, questions == 1 ? 1 : 3);  // Yes for the one gone, No for the other
    };
    WhenModal(answer);
    Item(IDM_DISCONNECTALL)->trigger();
    QCOMPARE(questions, 2);
    QCOMPARE(Nodes.lCount, 0L);
    QCOMPARE(int(Jobs.GetPtr(0)->nActiveTasks()), 0);
  }

  void exitDisconnectsEveryNodeAndEnds() {
    ScriptedNode agent(Net(), "NODE1");
    Activate(agent);
    // Close of the frame is Exit: it asks, and Cancel keeps everything.
    WhenModal([](QWidget* w) { Click(qobject_cast<QMessageBox*>(w), QMessageBox::Cancel); });
    Frame()->close();
    QVERIFY(!desktop_->Ended());
    QCOMPARE(Nodes.lCount, 1L);
    WhenModal([](QWidget* w) { Click(qobject_cast<QMessageBox*>(w), QMessageBox::Ok); });
    // Queued so that Exit is triggered inside Run's event loop, the loop it has to end.
    QTimer::singleShot(0, [this] { Item(IDM_EXIT)->trigger(); });
    QCOMPARE(desktop_->Run(), 0);
    QVERIFY(desktop_->Ended());
    // The node is still listed after Run returns, marked as disconnecting.
    QVERIFY(Nodes["NODE1"]->bDisconnecting);
    QVERIFY(!Frame()->PollTimer().isActive());
    QVERIFY(platform::GetPrivateProfileInt("Window", "xsize", -1, Ini()) > 0);
  }

  void aSignalsExitWaitsForTheQuestionAndAsksNothing() {
    ScriptedNode agent(Net(), "NODE1");
    Activate(agent);
    Submit("ANIM", 2);
    QVERIFY(Eventually([] { return Nodes["NODE1"]->bHasTask; }));
    WhenModal([this](QWidget* w) {
      desktop_->RequestExit();  // as the signal's pipe would, under the question
      // Several 10 ms poll ticks pass with the exit pending, yet the desktop must not end while
      // the question is open.
      QTest::qWait(50);
      QVERIFY(!desktop_->Ended());
      Click(qobject_cast<QMessageBox*>(w), QMessageBox::No);
    });
    Select(Jobs.GetPtr(0));
    QTimer::singleShot(0, [this] { Item(IDM_DELETEJOB)->trigger(); });
    // No second answer is armed, so an exit that asked about the connected node would leave Run
    // waiting here.
    QCOMPARE(desktop_->Run(), 0);
    QVERIFY(Nodes["NODE1"]->bDisconnecting);
    QCOMPARE(int(Jobs.GetPtr(0)->bRemove), 0);
  }

  void theErrorWindowShowsFromTheFirstErrorAndBreaksLongLines() {
    QWidget* errors = desktop_->Shell().ErrorWindow().window();
    QVERIFY(errors);
    QVERIFY(!errors->isVisible());
    QCOMPARE(errors->parentWidget(), static_cast<QWidget*>(Frame()));
    auto* list = qobject_cast<QListWidget*>(ui::GetDlgItem(errors, 16));
    // The first error does two things: it shows the window, which existed hidden until now, and
    // appends IDM_SHOWERRORS to the help menu.
    UserError("12:00:00 #279: short");
    QVERIFY(errors->isVisible());
    QVERIFY(Item(IDM_SHOWERRORS));
    QMenu* help = Frame()->Menu().Popup(3);
    QCOMPARE(help->actions().last(), Item(IDM_SHOWERRORS));
    const std::string longText = "12:00:01 #280:"
                                 " one two three four five six seven eight nine ten eleven twelve thirteen"
                                 " fourteen fifteen sixteen seventeen eighteen nineteen twenty twenty-one";
    UserError(longText.c_str());
    // Item 0 is the short line, so more than two items means the long one was broken at least
    // once.
    QVERIFY(list->count() > 2);
    const QFontMetrics metrics(list->font());
    QString joined;
    for (int i = 1; i < list->count(); ++i) {
      QVERIFY(metrics.horizontalAdvance(list->item(i)->text()) <= list->viewport()->width());
      // Lines break in front of a space and keep it, so every continuation starts with one and
      // joining the pieces without a separator gives back the exact text.
      if (i > 1) QVERIFY(list->item(i)->text().startsWith(' '));
      joined += list->item(i)->text();
    }
    QCOMPARE(joined, QString::fromStdString(longText));
    vl_test::SaveScreenshot(errors, "error_window");
    const int items = static_cast<int>(help->actions().size());
    ClickId(errors, 1);  // Darn
    QVERIFY(!errors->isVisible());
    UserError("12:00:02 #281: again");
    QCOMPARE(static_cast<int>(help->actions().size()), items);  // added once
    ClickId(errors, 1);
    Item(IDM_SHOWERRORS)->trigger();
    QVERIFY(errors->isVisible());
    // Closing the window kept its lines: the first error is still at the top after reopening.
    QCOMPARE(list->item(0)->text(), QString("12:00:00 #279: short"));
  }

  void helpOpensOurPageWithTheDesktopsHandler() {
    QVERIFY(QFile::exists(ui::HelpFile()));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    Item(IDM_HELP)->trigger();
    // Removed before the check, since a failed QCOMPARE returns at once and would leave the
    // handler pointing at a destroyed catcher.
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.opened, QUrl::fromLocalFile(ui::HelpFile()));
    QCOMPARE(ui::bHelped, std::int16_t(1));
  }

  void withoutADisplayTheDesktopIsNotTried() {
    const struct {
      const char* var;
      const char* value;
      bool xAnswers;
      bool available;
    } cases[] = {
        {nullptr, nullptr, true, false},          {"DISPLAY", ":0", true, true},
        {"DISPLAY", ":77", false, false},         {"DISPLAY", "", true, false},
        {"WAYLAND_DISPLAY", "wayland-0", false, true}, {"QT_QPA_PLATFORM", "offscreen", false, true},
    };
    for (const auto& c : cases) {
      auto env = [&c](const char* name) -> const char* { return c.var && std::strcmp(name, c.var) == 0 ? c.value : nullptr; };
      QCOMPARE(ui::DisplayAvailable(env, [&c](const char*) { return c.xAnswers; }), c.available);
    }
  }
};

VL_UI_TEST_MAIN(DesktopTest)
#include "desktop_test.moc"

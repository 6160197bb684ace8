// The job status window as real widgets on the offscreen platform: drags
// with QTest's mouse change the job order and JOBLIST.TXT, lost button-ups
// and removed rows end or steer the drag, the selection keeps its job,
// pixel probes of the state squares, the selected row and the percent bar,
// the columns after the display settings change, the height restored,
// clamped, saved and reported, bottom-only sizing and inert Enter/Escape.
#include <QPaintEvent>
#include <QtTest>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/prefs.h"
#include "foundation/globals.h"
#include "foundation/menus.h"
#include "job/job.h"
#include "job/jobcont.h"
#include "log/joblist.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tests/support/renderjob.h"
#include "tests/support/scoped.h"
#include "tests/support/settingsguard.h"
#include "tests/ui/uitest.h"
#include "ui/controls.h"
#include "ui/ledfont.h"
#include "ui/message.h"
#include "ui/status.h"

namespace {

// Binary mode keeps the carriage returns, which the tests compare. A missing file reads as an
// empty string, so a list that was never written shows up as a failed comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The job list's names in order, from JOBLIST.TXT.
std::string ListedNames() {
  std::istringstream in(ReadFile(JobListPath()));
  std::string line, names;
  std::getline(in, line);  // the count
  while (std::getline(in, line)) {
    // The lines end in CR LF and getline takes off only the LF. The remaining names are joined
    // without a gap, which is clear enough because the jobs have one-letter names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    names += line;
  }
  return names;
}

std::string ContainerNames() {
  std::string s;
  for (Job* j = Jobs.Head(); j; j = JobContainer::Next(j)) s += j->szName;
  return s;
}

// Counts the paints the list's rows get and the rectangles they cover.
class PaintCounter : public QObject {
 public:
  // The counter watches as an event filter and returns false, so the widget still paints normally.
  // Paints from before it was made are not counted.
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
    return false;
  }
  std::vector<QRect> rects;
};

}  // namespace

// Each test makes its own window in a new frame, adds jobs to the global container Jobs and drives
// the list's viewport with mouse events. It then compares the container, the list file, the menu
// flags and the pixels, which must all tell the same story.
class StatusTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing_support::SettingsGuard> globals_;
  std::unique_ptr<testing_support::ScopedShell> shell_;
  std::unique_ptr<QWidget> frame_;
  std::unique_ptr<ui::cStatusWindow> status_;
  std::optional<ui::LedFont> led_;
  std::string dir_;

  ui::cJobListBox* list() { return status_->List(); }
  // Aims at the middle of a row, so that rounding at the row borders cannot matter. The row may
  // lie far below the last one; the list has to clamp it.
  QPoint RowPoint(int row, int x = 40) { return QPoint(x, row * list()->ItemHeight() + list()->ItemHeight() / 2); }

  // The strip is entered in the shell as its status window, and the tests that call it need an
  // existing frame and the loaded LED font. Its height comes from the settings file, so a test
  // that wants other settings writes them before this call.
  void MakeWindow(int colorBits = 24) {
    status_ = std::make_unique<ui::cStatusWindow>(frame_.get(), led_->font, colorBits);
    QVERIFY(status_->window());
    status_->window()->resize(frame_->width(), status_->Height());
    (*shell_)->statusWindow = status_.get();
  }

  // Jobs named by the letters of `names`, shown in the window.
  void AddJobs(const char* names, JobState state = jsWaiting) {
    for (const char* c = names; *c; ++c) {
      const char name[2] = {*c, 0};
      Job* job = new Job(name);
      // The state is set before the job reaches the window, so the first rows already show it.
      // Clearing the flags afterwards makes the jobs count as shown and unchanged.
      job->State = state;
      Jobs.Append(job);
    }
    Jobs.UpdateStatusWindow();
    for (Job* j = Jobs.Head(); j; j = JobContainer::Next(j)) j->bNew = j->bChanged = 0;
  }

  Job* Named(const char* name) { return Jobs.Find(name); }

  // The clean-up's removal of a job: out of the container, then its row.
  void Drop(const char* name) {
    Job* job = Named(name);
    Jobs.Remove(job);
    // The window still needs the job's pointer to find the row, so the delete has to wait until
    // after this.
    status_->RemoveJob(job);
    delete job;
  }

  QImage Shot() {
    // Pending paints must be done before the picture is taken. Only the viewport is grabbed, so
    // its pixels have the same coordinates as ItemRect.
    QCoreApplication::processEvents();
    return vl_test::Grab(list()->viewport());
  }

 private slots:
  void initTestCase() {
    QString problem;
    // The font is loaded once for all tests; MakeWindow uses it without asking whether it is
    // there. The window class is registered here for the same reason.
    led_ = ui::LoadLedFont(ui::EmbeddedLedFont(), problem);
    QVERIFY2(led_.has_value(), qPrintable(problem));
    QVERIFY(ui::cStatusWindow::Register());
    char cwd[4096];
    QVERIFY(getcwd(cwd, sizeof cwd));
    // The slash is part of the directory because the paths below are made by simply appending a
    // name.
    dir_ = std::string(cwd) + "/";
  }

  void init() {
    globals_ = std::make_unique<testing_support::SettingsGuard>();
    shell_ = std::make_unique<testing_support::ScopedShell>();
    // The directory and the settings file are set before anything reads or removes a file.
    // Removing both files gives each test the default settings and no job list from the test
    // before.
    WinApp::szNetDir = dir_;
    SetSettingsFile(dir_ + "velmora.ini");
    std::remove((dir_ + "velmora.ini").c_str());
    std::remove(JobListPath().c_str());
    // Processing is on for all tests, which is why a new window shows the network status as
    // ACTIVE.
    bCanProcessJobs = 1;
    frame_ = std::make_unique<QWidget>();
    frame_->resize(760, 500);
    frame_->show();
  }

  void cleanup() {
    // The window goes before its parent frame and before the jobs whose pointers its rows hold.
    // Its end also writes the height to the settings file, so the settings are put back last.
    status_.reset();
    frame_.reset();
    while (Job* job = Jobs.Pop()) delete job;
    shell_.reset();
    globals_.reset();
  }

  void aDragReordersTheJobsTheContainerAndTheJobList() {
    MakeWindow();
    AddJobs("ABCDEF");
    // Pressing row 1 takes hold of B. The move to row 4 changes the container at once, before the
    // release, while the list file is checked only after the button is up.
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, RowPoint(1));
    QTest::mouseMove(list()->viewport(), RowPoint(4));
    QCOMPARE(ContainerNames(), std::string("ACDEBF"));
    QCOMPARE(status_->GetSelectedJob(), Named("B"));  // the selection went with the mouse
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, RowPoint(4));
    QCOMPARE(ListedNames(), std::string("ACDEBF"));
    // Below the last row the dragged job goes to the last row.
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, RowPoint(0));
    // Row 40 does not exist. The row is clamped to the last one, 5, so A passes all the other jobs
    // and CDEBFA is left.
    QTest::mouseMove(list()->viewport(), RowPoint(40));
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, RowPoint(40));
    QCOMPARE(ContainerNames(), std::string("CDEBFA"));
    QCOMPARE(ListedNames(), std::string("CDEBFA"));
  }

  void aClickInAnEmptyListStillWritesTheJobList() {
    MakeWindow();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, RowPoint(0));
    // The press holds no job, but its release still ends a click and so writes the file. The count
    // is padded to two places and the line ends in CR LF.
    QCOMPARE(ReadFile(JobListPath()), std::string(" 0 Jobs\r\n"));
  }

  void aLostButtonUpEndsTheDragAndWritesTheList() {
    MakeWindow();
    AddJobs("ABCD");
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseMove(list()->viewport(), RowPoint(1));
    QCOMPARE(ContainerNames(), std::string("BACD"));
    // The release went to another window: the next move comes without the button.
    QMouseEvent hover(QEvent::MouseMove, RowPoint(3), list()->viewport()->mapToGlobal(RowPoint(3)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // The event carries no pressed button, so it ends the drag without moving B's neighbour A to
    // row 3. The list is written at this point, as a release would have done.
    QCoreApplication::sendEvent(list()->viewport(), &hover);
    QCOMPARE(ListedNames(), std::string("BACD"));
    QCoreApplication::sendEvent(list()->viewport(), &hover);
    QCOMPARE(ContainerNames(), std::string("BACD"));  // hovering moves nothing
    QVERIFY(!list()->Drag().Pressed());
    // The press is still open as far as QTest is concerned; this pairs it with a release, which
    // finds no drag left to end.
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, RowPoint(3));
  }

  void hidingTheStripEndsTheDrag() {
    MakeWindow();
    AddJobs("ABCD");
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, RowPoint(3));
    QTest::mouseMove(list()->viewport(), RowPoint(2));
    // No release will come to a hidden window, so hiding has to end the drag itself and write the
    // order reached so far, ABDC.
    status_->window()->hide();
    QVERIFY(!list()->Drag().Pressed());
    QCOMPARE(ListedNames(), std::string("ABDC"));
  }

  void aRowRemovedDuringTheDragMovesTheRightJob() {
    MakeWindow();
    AddJobs("ABCDE");
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, RowPoint(3));  // D
    Drop("A");  // the clean-up between two moves
    // With A gone D stands in row 2 and the press's row 3 now holds E. The list must look D up
    // again, or this move would carry E to the top.
    QTest::mouseMove(list()->viewport(), RowPoint(0));
    QCOMPARE(ContainerNames(), std::string("DBCE"));
    Drop("D");
    QTest::mouseMove(list()->viewport(), RowPoint(2));  // the dragged job is gone: the drag ends
    QCOMPARE(ContainerNames(), std::string("BCE"));
    QVERIFY(!list()->Drag().Pressed());
    // The drag that ends because its job is gone still writes the list, now without A and D.
    QCOMPARE(ListedNames(), std::string("BCE"));
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, RowPoint(2));
  }

  void removingAnotherJobKeepsTheSelectionAndTheMenus() {
    MakeWindow();
    AddJobs("ABCD");
    // The state is changed without telling the window; the click that follows makes it read the
    // job and set the menu commands.
    Named("C")->State = jsStopped;
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, RowPoint(2));
    QCOMPARE(status_->GetSelectedJob(), Named("C"));
    QCOMPARE((*shell_)->menuEnabled[IDM_RESTARTJOB], true);
    QCOMPARE((*shell_)->menuEnabled[IDM_STOPJOB], false);
    Drop("A");
    QCOMPARE(status_->GetSelectedJob(), Named("C"));
    // B, C and D are left with C in row 1. After the drop row 1 is D, which is waiting, so the
    // stop command has to come back on for the new selection without a click.
    Drop("C");  // the selected row goes: the next job takes its place
    QCOMPARE(status_->GetSelectedJob(), Named("D"));
    QCOMPARE((*shell_)->menuEnabled[IDM_STOPJOB], true);
    Drop("B");
    Drop("D");
    QCOMPARE(status_->GetSelectedJob(), nullptr);
    // With no job selected none of the job commands may stay enabled, or they would act on
    // nothing.
    for (int id : {IDM_STOPJOB, IDM_RESTARTJOB, IDM_DELETEJOB, IDM_VIEWLOG, IDM_VIEWERRS, IDM_REDOERRS})
      QCOMPARE((*shell_)->menuEnabled[id], false);
    QCOMPARE(ui::GetDlgItemText(status_->window(), 300), QString("Click and drag jobs to reorder"));
    QCOMPARE(ui::GetDlgItemText(status_->window(), 100), QString("   0"));
  }

  void aChangedJobRepaintsOnlyItsRow() {
    MakeWindow();
    AddJobs("ABCDE");
    // The paints from adding the jobs have to be over before the counter starts, or they would be
    // counted with the one paint expected here.
    QCoreApplication::processEvents();
    PaintCounter paints(list()->viewport());
    status_->UpdateJobDisplay(Named("C"));
    QCoreApplication::processEvents();
    // One paint with exactly the rectangle of row 2 is expected. A full update, or one for each
    // cell, would fail the test.
    QCOMPARE(paints.rects.size(), std::size_t{1});
    const ui::Box row = list()->ItemRect(2);
    QCOMPARE(paints.rects[0], QRect(row.left, row.top, row.Width(), row.Height()));
  }

  void stateSquaresSelectedRowAndPercentBarByPixels() {
    MakeWindow();
    status_->window()->resize(frame_->width(), 300);  // room for every row
    AddJobs("DPWCSEU");
    const JobState states[] = {jsDeleted, jsProcessing, jsWaiting, jsComplete, jsStopped, jsErrored, jsUnknown};
    // The states are set straight on the jobs, in the order of the colours below. The picture
    // taken after the click reads them when it paints.
    for (int i = 0; i < 7; ++i) Named(std::string(1, "DPWCSEU"[i]).c_str())->State = states[i];
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, RowPoint(6));
    const QImage shot = Shot();
    vl_test::SaveScreenshot(status_->window(), "status_states");
    const ui::cColorTable& c = status_->Colors();
    const QColor squares[] = {c.rgbDeleted, c.rgbProcessing, c.rgbWaiting, c.rgbComplete,
                              c.rgbStopped, c.rgbErrored, c.rgbBlack};
    ui::cDispField* stat = status_->Fields()->GetIDPtr(202);
    for (int i = 0; i < 7; ++i) {
      // The square's top left inside its frame, clear of the letter.
      const ui::Box item = list()->ItemRect(i);
      // The cell starts at the column plus 1 and the square one pixel further in. Plus 3 is
      // therefore just inside the square's frame, and plus 1 below is still the row's own
      // background.
      const QPoint inSquare(item.left + stat->FieldPos() + 3, item.top + 2);
      QCOMPARE(shot.pixelColor(inSquare), squares[i]);
      // Left of the square: the row's own fill, black for the selected row.
      QCOMPARE(shot.pixelColor(item.left + stat->FieldPos() + 1, item.top + 2), i == 6 ? QColor(Qt::black) : QColor(Qt::white));
    }
    // The selected row: black fill everywhere but the squares and the bar,
    // which keep their colours.
    ui::cDispField* name = status_->Fields()->GetIDPtr(201);
    const ui::Box selected = list()->ItemRect(6);
    QCOMPARE(shot.pixelColor(selected.left + name->FieldPos() + name->FieldWidth() - 4, selected.top + 2),
             QColor(Qt::black));
    // The bar ends one pixel before the row's right edge and has a frame, so 4 pixels in from the
    // edge is inside it. The jobs have nothing done, so this must be the colour of the remaining
    // part, even in the selected row.
    QCOMPARE(shot.pixelColor(selected.right - 4, selected.top + 3), c.rgbBarLeft);
  }

  void thePercentBarTextChangesColourWhereTheBarEnds() {
    MakeWindow();
    AddJobs("A");
    ui::cDispField* pct = status_->Fields()->GetIDPtr(241);
    QVERIFY(pct->Visible());
    // Draw the bar at 0, 50, 100 and 250 percent straight into a picture.
    const ui::Box item{0, 0, list()->viewport()->width(), list()->ItemHeight()};
    for (unsigned long percent : {0ul, 50ul, 100ul, 250ul}) {
      QImage image(item.right, item.bottom, QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        // The painter is closed at the end of this block, before the picture's pixels are read.
        QPainter p(&image);
        ui::RowDraw row{p, item, Qt::black};
        static_cast<ui::cPctField*>(pct)->DrawNumField(row, percent);
      }
      const ui::Box bar = ui::PercentBarRect(ui::FieldRect(item, pct->Slot()), item);
      // The same rounding as in SplitBar, with the percent cut to 100 first, so 250 must look just
      // like 100. At 0 the split lies on the bar's left edge and all pixels are tested as the
      // remaining part; at 100 and 250 all are tested as the done part.
      const int split = bar.left + (bar.Width() * static_cast<int>(std::min(percent, 100ul)) + 50) / 100;
      int black = 0, white = 0;
      // The one-pixel frame is left out, since it is black on both sides of the split.
      for (int y = bar.top + 1; y < bar.bottom - 1; ++y)
        for (int x = bar.left + 1; x < bar.right - 1; ++x) {
          const QColor px = image.pixelColor(x, y);
          // The tests allow for smoothed letter edges: black mixed with pure green still has no
          // red or blue, and white mixed with dark green keeps red and blue equal.
          if (x < split) {
            // The done part: green and black text only, nothing of white.
            QVERIFY2(px.red() == 0 && px.blue() == 0, qPrintable(QString("%1 at %2").arg(percent).arg(x)));
            black += px == QColor(Qt::black);
          } else {
            // The rest: dark green and white text only, nothing darker.
            QVERIFY2(px.green() >= 90 && px.red() == px.blue(), qPrintable(QString("%1 at %2").arg(percent).arg(x)));
            white += px == QColor(Qt::white);
          }
        }
      if (percent == 50) QVERIFY(black > 0 && white > 0);  // the text straddles the end of the bar
      if (percent == 0) QCOMPARE(black, 0);
      if (percent >= 100) QCOMPARE(white, 0);
      QCOMPARE(image.pixelColor(bar.left, bar.top), QColor(Qt::black));  // the frame
    }
  }

  // Real jobs, loaded from their files, with some frames done and some
  // errored: their counts, bars and squares as the operator sees them.
  void loadedJobsShowTheirProgress() {
    MakeWindow();
    status_->window()->resize(frame_->width(), 260);
    struct Spec {
      const char* name;
      std::uint32_t frames, done, errored;
      JobState state;
    } specs[] = {{"FRESH", 10, 0, 0, jsWaiting}, {"HALF", 40, 20, 0, jsProcessing}, {"ALMOST", 8, 7, 1, jsErrored},
                 {"DONE", 4, 4, 0, jsComplete}, {"HELD", 12, 3, 0, jsStopped}, {"GONE", 6, 1, 2, jsDeleted}};
    for (const Spec& s : specs) {
      QVERIFY(platform::MakeDirectory(dir_ + s.name) == 0);
      // Directory, file and job share one name, because AddNewJob is given only that name and has
      // to find the file by it.
      QVERIFY(jobwriter::WriteJobFile(dir_ + s.name + "/" + s.name + ".JOB", testing_support::RenderJob(s.frames)) == 0);
      Job* job = nullptr;
      QCOMPARE(Jobs.AddNewJob(&job, s.name), 0);
      job->BeginReplay();
      // The first tasks get result 0 and count as done, and the ones after them get 3 and count as
      // errored: GONE has task 0 done and tasks 1 and 2 errored out of 6.
      for (std::uint32_t i = 0; i < s.done + s.errored; ++i)
        job->ReplayResult(Task{0, i}, i < s.done ? 0 : 3, 10);
      // Set after the replay, so that the state shown is the one in the table whatever the results
      // did to it.
      job->State = s.state;
    }
    Jobs.UpdateStatusWindow();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, RowPoint(1));
    const QImage shot = Shot();
    vl_test::SaveScreenshot(status_->window(), "status_loaded");
    const ui::Box half = list()->ItemRect(1);
    ui::cDispField* pct = status_->Fields()->GetIDPtr(241);
    const ui::Box bar = ui::PercentBarRect(ui::FieldRect(half, pct->Slot()), half);
    // HALF has 20 of 40 frames done, so the split is half the bar's width, rounded to a pixel. The
    // last done pixel and the first remaining one are probed at the very top of the bar, just
    // inside the frame and clear of the text.
    const int split = bar.left + (bar.Width() * static_cast<int>(Named("HALF")->GetPercentDone()) + 50) / 100;
    QCOMPARE(Named("HALF")->GetPercentDone(), 50ul);
    QCOMPARE(shot.pixelColor(split - 1, bar.top + 1), status_->Colors().rgbBarDone);
    QCOMPARE(shot.pixelColor(split, bar.top + 1), status_->Colors().rgbBarLeft);
    // A job with errored tasks opens the error commands of the Job menu.
    QCOMPARE((*shell_)->menuEnabled[IDM_VIEWERRS], false);
    // ALMOST has one errored task among its 8, which turns on the two error commands; HALF has
    // none. Its state is jsErrored, so there is nothing to stop.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, RowPoint(2));
    QCOMPARE((*shell_)->menuEnabled[IDM_VIEWERRS], true);
    QCOMPARE((*shell_)->menuEnabled[IDM_REDOERRS], true);
    QCOMPARE((*shell_)->menuEnabled[IDM_STOPJOB], false);
  }

  void monochromeSquares() {
    MakeWindow(1);
    AddJobs("PW");
    Named("P")->State = jsProcessing;
    const QImage shot = Shot();
    ui::cDispField* stat = status_->Fields()->GetIDPtr(202);
    // With one colour bit the squares cannot show the state's colour and fall back to black and
    // white: white for the processing job, black for the waiting one. The second probe is one row
    // height lower.
    QCOMPARE(shot.pixelColor(stat->FieldPos() + 3, 2), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(stat->FieldPos() + 3, list()->ItemHeight() + 2), QColor(Qt::black));
  }

  void theDisplaySettingsChooseTheColumnsAtCreationAndOnChange() {
    // Both settings are in the file before the window exists, so its very first layout must
    // already leave out the frame columns and use the short status.
    platform::WritePrivateProfileString("Display", "Frames", "0", SettingsFile());
    platform::WritePrivateProfileString("Display", "MinStatus", "1", SettingsFile());
    MakeWindow();
    QWidget* strip = status_->window();
    for (int id : {210, 211, 212, 410, 202}) QVERIFY2(!ui::GetDlgItem(strip, id)->isVisible(), qPrintable(QString::number(id)));
    QVERIFY(ui::GetDlgItem(strip, 204)->isVisible());
    const int diskBefore = status_->Fields()->GetIDPtr(221)->FieldPos();
    // The Name column starts at 0 and the long status is off, so the short status follows it
    // directly.
    QCOMPARE(status_->Fields()->GetIDPtr(204)->FieldPos(), status_->Fields()->GetIDPtr(201)->FieldWidth());
    // The Preferences accepted with Frames on and the long status.
    platform::WritePrivateProfileString("Display", "Frames", "1", SettingsFile());
    platform::WritePrivateProfileString("Display", "MinStatus", "0", SettingsFile());
    // The record is read from the file and then passed to the window, which switches the columns
    // on and off. The message afterwards makes the strip lay them out again.
    cPrefs prefs(PREF_FILE | PREF_DISPLAY, status_.get());
    prefs.PutPrefs(PREF_PROG | PREF_DISPLAY);
    ui::SendMessage(strip, ui::WM_COLUMNSCHANGED, 0, 0);
    for (int id : {210, 211, 212, 410, 202}) QVERIFY(ui::GetDlgItem(strip, id)->isVisible());
    QVERIFY(!ui::GetDlgItem(strip, 204)->isVisible());
    // The column moves right for two reasons: the frame columns are back before it, and the long
    // status is wider than the short one.
    QVERIFY(status_->Fields()->GetIDPtr(221)->FieldPos() > diskBefore);
  }

  void columnsPastTheListWidthHideWithTheirHeaders() {
    MakeWindow();
    QWidget* strip = status_->window();
    // At the minimum width the percent column no longer fits, and both its header widget and its
    // field have to say so. Widening the strip must bring everything back, so hiding may not
    // change the settings.
    strip->resize(status_->MinimumSize().width, strip->height());
    QVERIFY(!ui::GetDlgItem(strip, 241)->isVisible());
    QVERIFY(!status_->Fields()->GetIDPtr(241)->Visible());
    // The network status and its label go together in a narrow strip.
    QVERIFY(!ui::GetDlgItem(strip, 101)->isVisible());
    QVERIFY(!ui::GetDlgItem(strip, 151)->isVisible());
    strip->resize(760, strip->height());
    QVERIFY(ui::GetDlgItem(strip, 241)->isVisible());
    QVERIFY(ui::GetDlgItem(strip, 101)->isVisible());
    QVERIFY(ui::GetDlgItem(strip, 151)->isVisible());
  }

  // The frame shows its windows only after making them: the columns are
  // laid out from the list's size even before the list was ever shown.
  void columnsOfAStripMadeInAHiddenFrame() {
    frame_->hide();
    MakeWindow();
    frame_->show();
    // Showing the frame takes effect only when the window system has handled it, so the checks
    // wait for that.
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    for (int id : {201, 202, 203, 211, 212, 221, 222, 231, 241}) {
      QVERIFY2(status_->Fields()->GetIDPtr(id)->Visible(), qPrintable(QString::number(id)));
      QVERIFY2(ui::GetDlgItem(status_->window(), id)->isVisible(), qPrintable(QString::number(id)));
    }
    // The Name column starts at the list's client edge.
    QCOMPARE(ui::GetDlgItem(status_->window(), 201)->x(), list()->viewport()->mapTo(status_->window(), QPoint(0, 0)).x());
  }

  void theHeightIsRestoredClampedSavedAndReported() {
    const struct {
      const char* stored;
      bool atMinimum;
    } rows[] = {{"0", true}, {"-40", true}, {"100000", false}, {"150", false}};
    for (const auto& r : rows) {
      // The height is read when the window is made. Zero, a negative and a huge value stand for
      // damaged or outdated settings, and 150 for one that is used as it is.
      platform::WritePrivateProfileString("Window", "jsheight", r.stored, SettingsFile());
      MakeWindow();
      const int h = status_->Height();
      QVERIFY(h >= status_->MinimumSize().height);
      QVERIFY(h <= status_->MaximumHeight());
      if (r.atMinimum) QCOMPARE(h, status_->MinimumSize().height);
      if (std::string(r.stored) == "150") QCOMPARE(h, 150);
      // Destroying the window is what saves the height, so it must be gone before the file is
      // read. The value written back is the clamped one, not the one stored before.
      status_.reset();
      QCOMPARE(platform::GetPrivateProfileInt("Window", "jsheight", -1, SettingsFile()), h);
    }
    MakeWindow();
    std::vector<int> reported;
    // The follower is told the strip's new height after a resize, so whoever holds the strip can
    // adjust.
    status_->SetHeightFollower([&](int height) { reported.push_back(height); });
    QWidget* strip = status_->window();
    strip->resize(strip->width(), 230);
    QCOMPARE(reported.back(), 230);
    // The list takes whole rows plus 2 pixels, so it can be lower than the room a strip of 230
    // pixels gives it.
    QCOMPARE((status_->List()->height() - 2) % status_->List()->ItemHeight(), 0);
  }

  void onlyTheBottomEdgeSizesTheStrip() {
    MakeWindow();
    QWidget* strip = status_->window();
    strip->resize(700, 200);
    const int w = strip->width(), h = strip->height();
    // Drags from one point of the strip by a distance, with the button held during the move. The
    // points lie in the strip's own coordinates.
    auto drag = [&](QPoint from, QPoint by) {
      QTest::mousePress(strip, Qt::LeftButton, {}, from);
      QTest::mouseMove(strip, from + by);
      QTest::mouseRelease(strip, Qt::LeftButton, {}, from + by);
    };
    drag(QPoint(300, h - 1), QPoint(0, 40));
    QCOMPARE(strip->height(), h + 40);
    QCOMPARE(strip->width(), w);
    // The strip is now 40 pixels higher, so h + 39 is its last row of pixels. These are the left,
    // right and top edges and three corners; the two at the bottom touch the sizing edge but must
    // not size.
    for (QPoint edge : {QPoint(0, 100), QPoint(w - 1, 100), QPoint(300, 0), QPoint(0, 0), QPoint(w - 1, h + 39),
                        QPoint(0, h + 39)}) {
      drag(edge, QPoint(30, 30));
      QCOMPARE(strip->height(), h + 40);
      QCOMPARE(strip->width(), w);
    }
    // The bottom edge is pulled far above the strip's top. The height stops at the minimum, where
    // the list shows three rows.
    drag(QPoint(300, h + 39), QPoint(0, -1000));  // never below three rows
    QCOMPARE(strip->height(), status_->MinimumSize().height);
    QCOMPARE(status_->List()->height(), 3 * status_->List()->ItemHeight() + 2);
  }

  void enterAndEscapeDoNothing() {
    MakeWindow();
    AddJobs("AB");
    // In a usual dialog these keys would close the window. They are sent to the strip and Escape
    // to the list as well, since the list has the keyboard when the operator works in it.
    QTest::keyClick(status_->window(), Qt::Key_Escape);
    QTest::keyClick(status_->window(), Qt::Key_Return);
    QTest::keyClick(list(), Qt::Key_Escape);
    QVERIFY(status_->window());
    QVERIFY(status_->window()->isVisible());
  }

  void theNetworkStatusTexts() {
    MakeWindow();
    QWidget* strip = status_->window();
    QCOMPARE(ui::GetDlgItemText(strip, 101), QString("ACTIVE"));  // processing on, nothing under way
    // The arguments are processing and tasks under way, as in the NetStatus rule.
    status_->SetNetStatus(1, 1);
    QCOMPARE(ui::GetDlgItemText(strip, 101), QString("PROCESSING"));
    status_->SetNetStatus(0, 1);
    QCOMPARE(ui::GetDlgItemText(strip, 101), QString("INACTIVE"));
    // The text is changed behind the window's back. Both 0, 1 and 0, 0 mean status 0, so if the
    // second call wrote the text again the marker would be gone.
    ui::SetDlgItemText(strip, 101, "touched");
    status_->SetNetStatus(0, 0);  // the same status again leaves the text alone
    QCOMPARE(ui::GetDlgItemText(strip, 101), QString("touched"));
  }
};

// Supplies main for this test class. The class is defined in a source file, so the moc output has
// to be included after it.
VL_UI_TEST_MAIN(StatusTest)
#include "status_test.moc"

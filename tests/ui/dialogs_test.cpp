// The Preferences and Completed Jobs dialogs on the offscreen platform:
// filled from a settings file, refusing bad fields, writing the settings
// that the next poll cycle uses; listing, opening and deleting kept logs.
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

#include "core/pollcycle.h"
#include "core/prefs.h"
#include "core/prefsform.h"
#include "foundation/globals.h"
#include "job/jobcont.h"
#include "job/jobwriter.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tests/support/columnview.h"
#include "tests/support/renderjob.h"
#include "tests/support/scoped.h"
#include "tests/support/settingsguard.h"
#include "tests/support/tempdir.h"
#include "tests/ui/uitest.h"
#include "ui/controls.h"
#include "ui/jobdonedlg.h"
#include "ui/kit/kitbutton.h"
#include "ui/ledfont.h"
#include "ui/message.h"
#include "ui/prefsdlg.h"
#include "ui/status.h"

namespace {

using testing_support::ColumnMapView;
using testing_support::TempDir;

// The status window's widget: counts the column-change messages it gets.
class MessageCounter : public QWidget {
 public:
  // Reading a message that has not come inserts and returns 0, so tests can compare counts without
  // looking the key up first.
  std::map<unsigned, int> received;

 protected:
  bool event(QEvent* e) override {
    // Returning true ends the event here; other events take QWidget's normal path.
    if (e->type() == ui::MessageEvent::Type()) {
      ++received[static_cast<ui::MessageEvent*>(e)->msg];
      return true;
    }
    return QWidget::event(e);
  }
};

// Hidden windows are skipped, so a null result also serves as the check that a dialog has closed.
QWidget* Shown(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

// Runs `act` on the window `name` once it is shown (a queued call, as the
// modal loop that shows it is running by then). When a check of `act`
// failed, the window is closed, so a failing test ends instead of waiting.
void WhenShown(const char* name, std::function<void(QWidget*)> act, int tries = 200) {
  // Looks every 5 ms and re-arms itself with one try less, so the default of 200 gives the window
  // about a second. Call it before the code that opens the window, because that code blocks in its
  // modal loop.
  QTimer::singleShot(5, [name, act = std::move(act), tries] {
    QWidget* w = Shown(name);
    if (!w) {
      if (tries > 0) WhenShown(name, act, tries - 1);
      else qWarning("%s never came", name);
      return;
    }
    // `act` usually closes the window, which may also delete it; the QPointer then turns null and
    // the lines below do not touch a dead widget.
    QPointer<QWidget> window(w);
    act(w);
    if (!QTest::currentTestFailed() || !window || !window->isVisible()) return;
    // A window left open by a failed check would keep its modal loop, and so the whole test run,
    // waiting.
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) dialog->reject();
    else QTest::keyClick(window, Qt::Key_Escape);
  });
}

// Gives null when the control is missing or is not a KitButton, which the callers test before
// using it.
kit::KitButton* Box(QWidget* dialog, int id) { return dynamic_cast<kit::KitButton*>(ui::GetDlgItem(dialog, id)); }
void Click(QWidget* dialog, int id) { QTest::mouseClick(ui::GetDlgItem(dialog, id), Qt::LeftButton); }
// Replaces the whole text of the field in one go; no key events are sent.
void Type(QWidget* dialog, int id, const QString& text) { ui::SetDlgItemText(dialog, id, text); }

void SetModified(const std::string& path, int year, int month, int day) {
  std::tm tm{};
  // struct tm counts years from 1900 and months from 0: 10 July 1996 becomes 96, 6, 10. Noon keeps
  // the date clear of day boundaries, and -1 lets mktime work out daylight saving time.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  // The first entry is the access time, the second the modification time.
  const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A shared directory, an editor program and a settings file naming them,
// with the recording shell and the globals put back afterwards.
struct Farm {
  Farm() {
    // Comes first because Set writes to whatever SettingsFile() names at that moment.
    SetSettingsFile(settings.File("velmora.ini"));
    // The name contains a space, so the tests also cover an editor path that cannot be split at
    // blanks. The mode set below makes it an executable program.
    editor = settings.Write("view log", "#!/bin/sh\n");
    chmod(editor.c_str(), 0755);
    Set("Paths", "NetPath", shared.Dir());
    Set("Paths", "Editor", editor);
    // The file alone does not change the running master, so the directory is put into the globals
    // as well.
    WinApp::szNetDrive.clear();
    WinApp::szNetDir = shared.Dir();
  }
  void Set(const char* section, const char* key, const std::string& value) {
    platform::WritePrivateProfileString(section, key, value, SettingsFile());
  }
  std::string Get(const char* section, const char* key) {
    return platform::GetPrivateProfileString(section, key, "<none>", 4096, SettingsFile());
  }

  // Declared first and therefore destroyed last, after the shell, the directories and the widgets
  // below it.
  testing_support::SettingsGuard guard;
  testing_support::ScopedShell shell;
  TempDir shared, settings;
  std::string editor;
  ColumnMapView status;
  MessageCounter statusWindow;
};

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void preferencesOpenFilledFromTheSettingsFile() {
    Farm farm;
    for (auto [key, value] : {std::pair{"Status", "1"}, {"MinStatus", "1"}, {"Type", "0"}, {"MinType", "0"},
                              {"Frames", "0"}, {"Received", "1"}, {"Errors", "0"}, {"PctRend", "1"}})
      farm.Set("Display", key, value);
    for (auto [key, value] : {std::pair{"RsvSpace", "0"}, {"Space", "12"}, {"AgeLogs", "1"}, {"Age", "30"},
                              {"JobOrder", "1"}, {"Activate", "0"}})
      farm.Set("Misc", key, value);
    // Read after the setup, so the comparison at the end shows only what the dialog itself wrote.
    const std::string before = TempDir::ReadPath(SettingsFile());
    // Proves that the checks ran: they sit in a callback, which would be skipped silently if the
    // dialog did not come up.
    bool seen = false;
    WhenShown("PREFS", [&](QWidget* dialog) {
      seen = true;
      // These follow the values set above; JobOrder 1 appears as the pair of IDC_BYJOBLIST on and
      // IDC_BYNODES off.
      const std::map<int, bool> checked = {
          {IDC_STATUS, true},    {IDC_MINSTATUS, true}, {IDC_TYPE, false},    {IDC_MINTYPE, false},
          {IDC_FRAMES, false},   {IDC_RECEIVED, true},  {IDC_ERRORS, false},  {IDC_PCTREND, true},
          {IDC_RSVSPACE, false}, {IDC_AGELOGS, true},   {IDC_ACTIVATE, false}, {IDC_BYNODES, false},
          {IDC_BYJOBLIST, true}};
      for (auto [id, on] : checked) QVERIFY2(Box(dialog, id) && Box(dialog, id)->isChecked() == on, qPrintable(QString::number(id)));
      QCOMPARE(ui::GetDlgItemText(dialog, IDC_NETPATH), QString::fromStdString(farm.shared.Dir()));
      QCOMPARE(ui::GetDlgItemText(dialog, IDC_EDITOR), QString::fromStdString(farm.editor));
      QCOMPARE(ui::GetDlgItemText(dialog, IDC_SPACE), QString("12"));
      QCOMPARE(ui::GetDlgItemText(dialog, IDC_AGE), QString("30"));
      // A dependent field follows its box: Status is on, so IDC_MINSTATUS is enabled, while Type
      // and the space reserve are off and their fields are grey.
      const std::map<int, bool> enabled = {{IDC_MINSTATUS, true}, {IDC_MINTYPE, false}, {IDC_SPACE, false},
                                           {IDC_SPACEUNIT, false}, {IDC_AGE, true},      {IDC_AGEUNIT, true}};
      for (auto [id, on] : enabled) QVERIFY2(ui::GetDlgItem(dialog, id)->isEnabled() == on, qPrintable(QString::number(id)));
      vl_test::SaveScreenshot(dialog, "PREFS");
      // Checking the reserve enables its field; its unit keeps its state.
      Click(dialog, IDC_RSVSPACE);
      QVERIFY(ui::GetDlgItem(dialog, IDC_SPACE)->isEnabled());
      QVERIFY(!ui::GetDlgItem(dialog, IDC_SPACEUNIT)->isEnabled());
      Click(dialog, IDC_STATUS);
      QVERIFY(!ui::GetDlgItem(dialog, IDC_MINSTATUS)->isEnabled());
      Click(dialog, 2);  // Cancel
    });
    // Blocks until the dialog closes and returns 0 for Cancel; OK returns 1 in the tests below.
    QCOMPARE(ui::ShowPreferences(nullptr, &farm.status, &farm.statusWindow), 0);
    QVERIFY(seen);
    QCOMPARE(TempDir::ReadPath(SettingsFile()), before);  // Cancel changes nothing
    QCOMPARE(farm.statusWindow.received[ui::WM_COLUMNSCHANGED], 0);
  }

  void aBadFieldGivesItsMessageAndKeepsTheDialogOpen() {
    Farm farm;
    const std::string missing = farm.shared.File("missing");
    struct Case {
      int control;
      std::string text;
      QString message;
    } cases[] = {
        {IDC_NETPATH, missing, QString::fromStdString(missing) + "\nis not a valid directory path."},
        {IDC_NETPATH, farm.shared.Dir() + std::string(kMaxPrefPath, 'n'), "is not a valid directory path."},
        {IDC_EDITOR, farm.shared.path(), QString::fromStdString(farm.shared.path()) + "\n is not a valid file name."},
        {IDC_SPACE, "12x", "Numbers only, please, for space to reserve."},
        {IDC_SPACE, "65540", "Numbers only, please, for space to reserve."},
        {IDC_AGE, "65536", "Numbers only, please, for number of days."},
    };
    const std::string before = TempDir::ReadPath(SettingsFile());
    for (const Case& c : cases) {
      QString shown;
      bool stayedOpen = false;
      WhenShown("PREFS", [&](QWidget* dialog) {
        Type(dialog, c.control, QString::fromStdString(c.text));
        // Armed before OK is clicked, because the error box opens inside that click and blocks it
        // until the box is accepted.
        WhenShown("prefsError", [&, dialog](QWidget* box) {
          shown = static_cast<QMessageBox*>(box)->text();
          QCOMPARE(box->windowTitle(), QString("Error"));
          QCOMPARE(box->parentWidget(), dialog);
          if (c.control == IDC_SPACE) vl_test::SaveScreenshot(box, "PREFS-error");
          static_cast<QMessageBox*>(box)->accept();
          // Queued so that it runs after accept() has returned and the box has closed; only then
          // does the dialog's visibility tell whether it survived the error. The Cancel click at
          // the end lets ShowPreferences return 0.
          QTimer::singleShot(0, [&, dialog] {
            stayedOpen = dialog->isVisible();
            QCOMPARE(ui::GetDlgItemText(dialog, c.control), QString::fromStdString(c.text));  // the entry stays
            Click(dialog, 2);
          });
        });
        Click(dialog, 1);
      });
      QCOMPARE(ui::ShowPreferences(nullptr, &farm.status, &farm.statusWindow), 0);
      QVERIFY2(shown.endsWith(c.message), qPrintable(shown));
      QVERIFY(stayedOpen);
    }
    QCOMPARE(TempDir::ReadPath(SettingsFile()), before);
  }

  void okWritesTheSettingsThatTheNextPollCycleUses() {
    Farm farm;
    // The clock stands at 15 July 1996, so the age of the log file below does not depend on the
    // day the test runs.
    testing_support::ScopedFakeClock clock{platform::LocalTime{1996, 7, 15, 10, 20, 30}};
    farm.Set("Misc", "AgeLogs", "0");
    LoadInitialPrefs();
    // Switched off, the log age is held as a negative number: no age is stored, and 7 loads as -7.
    // Once the box is checked and 3 is typed, the same variable reads 3.
    QCOMPARE(int{WinApp::wLogAge}, -7);
    // A kept log of five days ago, and a deleted job whose formatted log the
    // next cycle writes, ageing the logs directory as it goes.
    const std::string logs = farm.shared.File("LOGS.DIR");
    platform::MakeDirectory(logs);
    farm.shared.Write("LOGS.DIR/OLD.000", "log");
    // Five days lies between the two ages, older than the new 3 but younger than the old 7, so the
    // file's removal shows that the new value is in use.
    SetModified(logs + "/OLD.000", 1996, 7, 10);
    platform::MakeDirectory(farm.shared.File("ANIM"));
    QCOMPARE(jobwriter::WriteJobFile(farm.shared.File("ANIM/ANIM.JOB"), testing_support::RenderJob(3)), 0);
    ::Job* job = nullptr;
    // Added directly to Jobs, so the test does not depend on a poll cycle finding it.
    QCOMPARE(Jobs.AddNewJob(&job, "ANIM"), 0);
    TempDir elsewhere;
    WhenShown("PREFS", [&](QWidget* dialog) {
      // Clicks flip a box from its loaded state: ageing goes from off to on here, and the Status
      // column goes from on to off below.
      Click(dialog, IDC_AGELOGS);
      Type(dialog, IDC_AGE, "3");
      Type(dialog, IDC_SPACE, "100");
      Click(dialog, IDC_BYJOBLIST);
      Click(dialog, IDC_STATUS);
      Type(dialog, IDC_NETPATH, QString::fromStdString(elsewhere.path()));
      // A pasted line break never reaches the file; Enter presses OK.
      auto* editor = static_cast<QPlainTextEdit*>(ui::GetDlgItem(dialog, IDC_EDITOR));
      editor->moveCursor(QTextCursor::End);
      editor->insertPlainText("\n");
      QCOMPARE(editor->toPlainText(), QString::fromStdString(farm.editor));
      QTest::keyClick(editor, Qt::Key_Return);
    });
    QCOMPARE(ui::ShowPreferences(nullptr, &farm.status, &farm.statusWindow), 1);
    // The file holds every group.
    QCOMPARE(farm.Get("Misc", "AgeLogs"), std::string("1"));
    QCOMPARE(farm.Get("Misc", "Age"), std::string("3"));
    QCOMPARE(farm.Get("Misc", "Space"), std::string("100"));
    QCOMPARE(farm.Get("Misc", "JobOrder"), std::string("1"));
    QCOMPARE(farm.Get("Display", "Status"), std::string("0"));
    QCOMPARE(farm.Get("Paths", "NetPath"), elsewhere.Dir());
    QCOMPARE(farm.Get("Paths", "Editor"), farm.editor);
    // The running master has every group but the shared directory, and the
    // status window hid its column and was told to lay its columns out.
    QCOMPARE(int{WinApp::wLogAge}, 3);
    // The field is in megabytes and the global in bytes: 100 becomes 104857600.
    QCOMPARE(WinApp::wResDiskSpace, 100 * 1048576);
    QCOMPARE(int{WinApp::bJobOrder}, 1);
    // The file already names the new directory, but the running master keeps the old one.
    QCOMPARE(WinApp::szNetDir, farm.shared.Dir());
    QVERIFY(!farm.status.shown[202]);
    QCOMPARE(farm.statusWindow.received[ui::WM_COLUMNSCHANGED], 1);
    // The next cycle ages the logs by the new three days.
    job->MarkForRemoval();
    PollCycle();
    QVERIFY(!platform::FileExists(logs + "/OLD.000"));
    QVERIFY(platform::FileExists(logs + "/ANIM.000"));
    while (::Job* left = Jobs.Pop()) delete left;
  }

  void theRealStatusStripLaysOutTheNewColumns() {
    Farm farm;
    QString problem;
    std::optional<ui::LedFont> led = ui::LoadLedFont(ui::EmbeddedLedFont(), problem);
    QVERIFY2(led.has_value(), qPrintable(problem));
    QVERIFY(ui::cStatusWindow::Register());
    {
      // The inner block destroys the status window and its frame before Unregister is called
      // below.
      QWidget frame;
      frame.resize(760, 300);
      frame.show();
      ui::cStatusWindow status(&frame, led->font);
      QVERIFY(status.window());
      status.window()->resize(frame.width(), status.Height());
      QWidget* stateHead = ui::GetDlgItem(status.window(), 202);
      QWidget* errorsHead = ui::GetDlgItem(status.window(), 231);
      // Both headings must be visible at first, or their absence after OK would prove nothing.
      QVERIFY(stateHead && errorsHead && stateHead->isVisible() && errorsHead->isVisible());
      WhenShown("PREFS", [&](QWidget* dialog) {
        // Both columns start switched on, so one click each hides them.
        Click(dialog, IDC_STATUS);
        Click(dialog, IDC_ERRORS);
        Click(dialog, 1);
      });
      QCOMPARE(ui::ShowPreferences(&frame, &status, status.window()), 1);
      // The strip's own record and the heading widgets are checked separately: the first shows
      // that the setting arrived, the second that the layout was done again.
      QCOMPARE(status.ColumnEnabled(202, -1), 0);
      QCOMPARE(status.ColumnEnabled(231, -1), 0);
      QVERIFY(!stateHead->isVisible());
      QVERIFY(!errorsHead->isVisible());
      vl_test::SaveScreenshot(status.window(), "STATUSBOX-after-PREFS");
    }
    ui::cStatusWindow::Unregister();
  }

  void theChoosersFillTheirFields() {
    Farm farm;
    TempDir chosen;
    WhenShown("PREFS", [&](QWidget* dialog) {
      // Armed inside the outer callback, just before the click that opens the chooser; that click
      // returns only when the chooser has closed, so the field can be checked right after it.
      WhenShown("browseNetPath", [&](QWidget* w) {
        auto* chooser = static_cast<QFileDialog*>(w);
        QCOMPARE(chooser->windowTitle(), QString("Set the Network Path"));
        chooser->setDirectory(QString::fromStdString(chosen.path()));
        chooser->selectFile(QString::fromStdString(chosen.path()));
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // cast still runs the chooser's own version.
        static_cast<QDialog*>(chooser)->accept();
      });
      Click(dialog, IDC_BROWSENETPATH);
      // The chooser was given path(), while the field receives the directory in the form Dir()
      // returns.
      QCOMPARE(ui::GetDlgItemText(dialog, IDC_NETPATH), QString::fromStdString(chosen.Dir()));
      WhenShown("browseEditor", [&](QWidget* w) {
        auto* chooser = static_cast<QFileDialog*>(w);
        QCOMPARE(chooser->windowTitle(), QString("Select an Editor"));
        QCOMPARE(chooser->nameFilters(), QStringList({"Programs (*.exe *.com *.bat)", "All Files (*)"}));
        chooser->reject();
      });
      Click(dialog, IDC_BROWSEEDITOR);
      QCOMPARE(ui::GetDlgItemText(dialog, IDC_EDITOR), QString::fromStdString(farm.editor));  // cancelled: unchanged
      Click(dialog, 2);
    });
    ui::ShowPreferences(nullptr, &farm.status, nullptr);
  }

  void completedJobsListsOpensAndDeletes() {
    Farm farm;
    WinApp::szEditor = farm.editor;
    const std::string logs = farm.shared.File("LOGS.DIR");
    platform::MakeDirectory(logs);
    const std::string longName = "a-linux-render-job-with-a-long-name.004";
    struct Log {
      std::string name;
      int day;
    } written[] = {{"JOB1.000", 1}, {"JOB2.000", 3}, {longName, 2}, {"JOB3.TMP", 4}, {"README", 4}};
    // The last two names must stay out of the list: of five files, only the three with a numeric
    // extension are shown.
    for (const Log& log : written) {
      farm.shared.Write("LOGS.DIR/" + log.name, "log");
      SetModified(logs + "/" + log.name, 2004, 3, log.day);
    }
    bool seen = false;
    WhenShown("JOBDONE", [&](QWidget* dialog) {
      seen = true;
      auto* list = static_cast<QListWidget*>(ui::GetDlgItem(dialog, 20));
      QCOMPARE(list->count(), 3);
      // Newest first: the files dated the 3rd, the 2nd and the 1st of March, whatever order they
      // were written in.
      QVERIFY(list->item(0)->text().startsWith(" JOB2.000\t"));
      QVERIFY(list->item(1)->text().startsWith(" " + QString::fromStdString(longName) + "\t"));
      QVERIFY(list->item(2)->text().startsWith(" JOB1.000\t"));
      QVERIFY(list->selectionMode() == QAbstractItemView::ExtendedSelection);
      // Both buttons need a selection, so they stay grey until the two rows below are selected.
      QVERIFY(!ui::GetDlgItem(dialog, 16)->isEnabled());
      QVERIFY(!ui::GetDlgItem(dialog, 17)->isEnabled());
      list->item(0)->setSelected(true);
      list->item(2)->setSelected(true);
      QVERIFY(ui::GetDlgItem(dialog, 16)->isEnabled());
      QVERIFY(ui::GetDlgItem(dialog, 17)->isEnabled());
      vl_test::SaveScreenshot(dialog, "JOBDONE");
      // Opens every selected log with the configured editor, in list order.
      Click(dialog, 16);
      QCOMPARE(farm.shell->shownFiles.size(), std::size_t{2});
      QCOMPARE(farm.shell->shownFiles[0].editor, farm.editor);
      QCOMPARE(farm.shell->shownFiles[0].path, logs + "/JOB2.000");
      QCOMPARE(farm.shell->shownFiles[1].path, logs + "/JOB1.000");
      // One answer is enough for two selected files: Yes to All at JOB2.000 covers JOB1.000 too,
      // so a single question is recorded.
      farm.shell->questionAnswers = {2};  // Yes to All at the first question
      // While the question is up, a cycle writes a new log of JOB1.000's name.
      farm.shell->whileAsking = [&] {
        farm.shared.Write("LOGS.DIR/JOB1.000", "a new job's log");
        SetModified(logs + "/JOB1.000", 2004, 3, 5);
      };
      Click(dialog, 17);
    });
    ui::ShowJobsLog(nullptr);
    QVERIFY(seen);
    QVERIFY(!Shown("JOBDONE"));  // Delete closes the dialog
    QCOMPARE(farm.shell->questions.size(), std::size_t{1});
    QCOMPARE(farm.shell->questions[0].text, std::string("Delete job log file JOB2.000?"));
    QVERIFY(!platform::FileExists(logs + "/JOB2.000"));
    QCOMPARE(TempDir::ReadPath(logs + "/JOB1.000"), std::string("a new job's log"));  // not the one listed
    // Passing over the replaced file is not reported as an error.
    QVERIFY(farm.shell->errorLines.empty());
    // The unselected log and the file that was not listed are both still there.
    QVERIFY(platform::FileExists(logs + "/" + longName));
    QVERIFY(platform::FileExists(logs + "/README"));
  }

  void completedJobsWithoutLogsDirectoryIsEmpty() {
    Farm farm;
    WhenShown("JOBDONE", [&](QWidget* dialog) {
      // LOGS.DIR was not created, so a missing directory must give an empty list and a dialog that
      // still opens and closes with Escape.
      QCOMPARE(static_cast<QListWidget*>(ui::GetDlgItem(dialog, 20))->count(), 0);
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ui::ShowJobsLog(nullptr);
    QVERIFY(!Shown("JOBDONE"));
  }
};

VL_UI_TEST_MAIN(DialogsTest)
#include "dialogs_test.moc"

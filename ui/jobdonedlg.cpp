#include "ui/jobdonedlg.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

#include "log/completedlogs.h"
#include "log/savelog.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/message.h"

namespace ui {
namespace {

enum : int { IDC_LOGLIST = 20, IDC_DISPLAYLOG = 16, IDC_DELETE = 17, IDC_WHENHEAD = 102 };

// What the dialog works on: the logs directory and its logs as listed when
// the dialog opened, one per row in the list's order.
struct CompletedJobs {
  std::string dir;
  std::vector<CompletedLog> logs;
};

// A row: the file name, then its date and time from the column of the
// heading "When Completed"; white on black when selected, black on white
// otherwise. A name too long for its column is cut short on the row only.
class LogRowDelegate : public QStyledItemDelegate {
 public:
  LogRowDelegate(int dateColumn, QObject* parent) : QStyledItemDelegate(parent), dateColumn_(dateColumn) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QStringList cells = index.data().toString().split('\t');
    painter->save();
    painter->fillRect(option.rect, selected ? Qt::black : Qt::white);
    painter->setPen(selected ? Qt::white : Qt::black);
    painter->setFont(option.font);
    const QFontMetrics metrics(option.font);
    const QRect name(option.rect.left(), option.rect.top(), dateColumn_, option.rect.height());
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(cells.value(0), Qt::ElideRight, name.width()));
    const QRect when = option.rect.adjusted(dateColumn_, 0, 0, 0);
    painter->drawText(when, Qt::AlignLeft | Qt::AlignVCenter, cells.value(1));
    painter->restore();
  }

  // The text's height and its leading.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    const QFontMetrics metrics(option.font);
    return {option.rect.width(), metrics.height() + metrics.leading()};
  }

 private:
  int dateColumn_;
};

QListWidget* LogList(QWidget* dialog) { return dynamic_cast<QListWidget*>(GetDlgItem(dialog, IDC_LOGLIST)); }

void FillList(QWidget* dialog, CompletedJobs& jobs) {
  QListWidget* list = LogList(dialog);
  if (!list) return;
  // The rows come in the listing's order, newest first.
  list->setSortingEnabled(false);
  list->setUniformItemSizes(true);
  const QWidget* head = GetDlgItem(dialog, IDC_WHENHEAD);
  const int dateColumn = head ? head->x() - list->x() : list->width() / 2;
  list->setItemDelegate(new LogRowDelegate(dateColumn, list));
  for (const CompletedLog& log : jobs.logs) {
    auto* item = new QListWidgetItem(QString::fromStdString(CompletedLogRowText(log)), list);
    item->setToolTip(QString::fromStdString(log.file));
  }
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list] { NotifyParent(list, LBN_SELCHANGE); });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [list] { NotifyParent(list, LBN_DBLCLK); });
}

// The selected rows' logs in row order.
std::vector<CompletedLog> Chosen(QWidget* dialog) {
  std::vector<CompletedLog> chosen;
  auto* jobs = static_cast<CompletedJobs*>(GetDialogObject(dialog));
  QListWidget* list = LogList(dialog);
  if (!jobs || !list) return chosen;
  for (int row = 0; row < list->count() && row < static_cast<int>(jobs->logs.size()); ++row)
    if (list->item(row)->isSelected()) chosen.push_back(jobs->logs[static_cast<std::size_t>(row)]);
  return chosen;
}

void OpenChosen(QWidget* dialog) {
  if (auto* jobs = static_cast<CompletedJobs*>(GetDialogObject(dialog))) ShowCompletedLogs(jobs->dir, Chosen(dialog));
}

}  // namespace

void ShowJobsLog(QWidget* frame) {
  CompletedJobs jobs;
  jobs.dir = LogsDirectory();
  jobs.logs = ListCompletedLogs(jobs.dir);
  DialogBoxParam("JOBDONE", frame, LOGSDIALOGPROC, reinterpret_cast<LPARAM>(&jobs));
}

LRESULT LOGSDIALOGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* jobs = reinterpret_cast<CompletedJobs*>(lParam);
    SetDialogObject(dialog, jobs);
    FillList(dialog, *jobs);
    return 1;
  }
  if (msg != WM_COMMAND) return 0;
  switch (static_cast<int>(LOWORD(wParam))) {
    case IDC_DISPLAYLOG:
      OpenChosen(dialog);
      return 1;
    case IDC_DELETE:
      if (auto* jobs = static_cast<CompletedJobs*>(GetDialogObject(dialog))) DeleteCompletedLogs(jobs->dir, Chosen(dialog));
      EndDialog(dialog, 0);
      return 1;
    case IDOK:
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 1;
    case IDC_LOGLIST:
      // The buttons are only ever enabled while the dialog is up.
      if (HIWORD(wParam) == LBN_SELCHANGE) {
        if (QWidget* b = GetDlgItem(dialog, IDC_DISPLAYLOG)) b->setEnabled(true);
        if (QWidget* b = GetDlgItem(dialog, IDC_DELETE)) b->setEnabled(true);
      } else if (HIWORD(wParam) == LBN_DBLCLK) {
        OpenChosen(dialog);
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace ui

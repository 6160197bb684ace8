#pragma once
// The job status window: the strip at the top of the frame window that
// lists every job in the job container's order, with the number of jobs
// and the network status in LED figures above the list and the selected
// job's status message below it. The operator selects a job here for the
// Job menu and reorders jobs by dragging rows. It sizes only by its bottom
// edge, never below three rows, and tells the frame of every height change.
#include <QBrush>
#include <QFont>
#include <QPointer>
#include <functional>
#include <memory>

#include "foundation/shell.h"
#include "ui/colortable.h"
#include "ui/dlgcls.h"
#include "ui/flddisp.h"
#include "ui/joblistbox.h"
#include "ui/stripgeometry.h"

namespace ui {

// To the status window: the column choice changed, lay the columns out again.
constexpr unsigned WM_COLUMNSCHANGED = 0x1201;

class cStatusWindow : public cDialogWindow, public StatusView {
 public:
  // The private dialog class "nCPDialog", a clone of the kit's dialog class.
  static int Register();
  static void Unregister();

  // Creates the strip of template "STATUSBOX" in `hWndFrame` (the frame's
  // client area), its job count and network status in `ledFont`, with the
  // columns of the settings' display group and the height of the settings,
  // and shows it. window() is null when it can't be created.
  cStatusWindow(QWidget* hWndFrame, const QFont& ledFont, int colorBits = DisplayColorBits());
  ~cStatusWindow() override;

  LRESULT WndProc(unsigned msg, WPARAM wParam, LPARAM lParam) override;

  // The job container's calls.
  void AddJob(Job* job) override;
  void RemoveJob(Job* job) override;
  void UpdateJobDisplay(Job* job) override;
  void SetNetStatus(int processing, int busy) override;
  Job* GetSelectedJob() override;
  int ColumnEnabled(int id, int on) override;

  // Repaints every row, the count and the menus.
  void UpdateDisplay();
  void UpdateJobCounts();
  // The Job menu for the selected job, and its status message.
  void UpdateMenus();
  void SetMessageText(const QString& text);
  // The job's row, or -1.
  int JobIndex(const Job* job) const;

  // The strip's outer height, as the frame lays it out.
  int Height() const { return nHeight; }
  // The least size: the job count and the Name column in width, three rows
  // in height.
  StripSize MinimumSize() const;
  // Called with the new height after every size change of the strip.
  void SetHeightFollower(std::function<void(int)> follower) { follower_ = std::move(follower); }

  cJobListBox* List() const { return hWndList; }
  cFldCont* Fields() const { return Fields_.get(); }
  const cColorTable& Colors() const { return colors_; }

  // Sizing by the bottom edge, in strip coordinates: how deep the edges are.
  int EdgeBand() const;
  // The greatest height the screen allows.
  int MaximumHeight() const;

 private:
  LRESULT DoCreateMessage();
  LRESULT DoCmdMessage(WPARAM wParam);
  LRESULT DoPaintMessage();
  LRESULT DoCtlAttrMsg(WPARAM wParam, LPARAM lParam);
  LRESULT DoSizeMsg(int width, int height);
  LRESULT DoEnableMsg();
  bool DoSwapMessage(int from, int to);
  void LBPositionFlds();
  void LBPositionCols();
  void LBPositionHdrs();
  void DrawRow(QPainter& painter, const Box& item, const Job& job, bool selected);
  void ReplaceListControl();

  cColorTable colors_;
  int nLineHeight;
  int nItemHeight;
  int nHeight = 0;
  QFont hFont;       // the message line's
  QFont ledFont_;
  QBrush backBrush_;
  QPointer<cJobListBox> hWndList;
  std::unique_ptr<cFldCont> Fields_;
  int nNetStatus = -1;
  std::function<void(int)> follower_;
};

}  // namespace ui

#include "ui/frame.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>

#include "foundation/menus.h"
#include "ui/iconlayer.h"
#include "ui/templates.h"

namespace ui {
namespace {

const rc::MenuTemplate& MainMenu() { return *rc::FindMenu(ProgramResources(), "VLNetMenu"); }
const rc::AcceleratorTable& Accelerators() { return *rc::FindAccelerators(ProgramResources(), "NETACCEL"); }

ScrollCode CodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    default: return SB_THUMBTRACK;
  }
}

}  // namespace

cFrameWindow::cFrameWindow(Runner run, const QFont& ledFont)
    : run_(std::move(run)), area_(new QWidget(this)), statusHeight_(0) {
  setWindowTitle("Velmora");
  setObjectName("VLMDIFrame");
  setCentralWidget(area_);
  menu_ = std::make_unique<cFrameMenu>(menuBar(), MainMenu(), Accelerators(), run_);
  client_ = new QMdiArea(area_);
  client_->setObjectName("mdiClient");
  client_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QScrollBar* bar = client_->verticalScrollBar();
  connect(bar, &QAbstractSlider::actionTriggered, this, [this](int action) { OnScrollAction(action); });
  timer_.setTimerType(Qt::CoarseTimer);
  // The window list of the "&Node" popup: the node windows, each a command.
  if (QMenu* nodes = menu_->Popup(1)) {
    connect(nodes, &QMenu::aboutToShow, this, [this, nodes] {
      for (QAction* action : nodes->actions())
        if (action->property("vlWindowItem").toBool()) delete action;
      const auto windows = cIconLayer::Of(client_)->Windows();
      if (!windows.isEmpty()) nodes->addSeparator()->setProperty("vlWindowItem", true);
      int n = 0;
      for (QMdiSubWindow* w : windows) {
        // An icon's title of two lines is one line here; a name's "&" is no mnemonic.
        QString title = w->windowTitle();
        title.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* item = nodes->addAction(QString("&%1 %2").arg(++n).arg(title));
        item->setProperty("vlWindowItem", true);
        QPointer<QMdiSubWindow> target(w);
        connect(item, &QAction::triggered, this, [this, target] {
          // As the platform's window list does: an icon chosen is restored too.
          if (!target) return;
          cIconLayer* layer = cIconLayer::Of(client_);
          if (layer->IsIcon(target)) layer->Restore(target);
          layer->Activate(target);
        });
      }
    });
  }
  status_ = std::make_unique<cStatusWindow>(area_, ledFont);
  if (!status_->window()) {
    status_.reset();
    return;
  }
  statusHeight_ = status_->Height();
  status_->SetHeightFollower([this](int height) { FollowStatusHeight(height); });
  LayOut();
  setMinimumSize(MinimumFrameSize());
}

cFrameWindow::~cFrameWindow() { timer_.stop(); }

void cFrameWindow::closeEvent(QCloseEvent* event) {
  // Close asks what Exit asks; the frame goes only when Exit ends the program.
  event->ignore();
  run_(IDM_EXIT);
}

void cFrameWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayOut();
  ArrangeIcons();
}

void cFrameWindow::LayOut() {
  const FrameLayout layout = LayOutFrame(area_->rect(), statusHeight_);
  if (StatusStrip()) StatusStrip()->setGeometry(layout.status);
  if (client_) client_->setGeometry(layout.client);
}

QSize cFrameWindow::MinimumFrameSize() const {
  const QStyle* style = this->style();
  MinimumParts parts;
  if (status_) parts.statusMinimum = QSize(status_->MinimumSize().width, status_->MinimumSize().height);
  parts.aboveClient = menuBar()->sizeHint().height();
  parts.statusHeight = statusHeight_;
  parts.scrollArrow = style->pixelMetric(QStyle::PM_ScrollBarExtent);
  parts.scrollThumb = style->pixelMetric(QStyle::PM_ScrollBarSliderMin);
  parts.clientFrame = client_ ? 2 * client_->frameWidth() : 0;
  return FrameMinimumSize(parts);
}

void cFrameWindow::FollowStatusHeight(int height) {
  // Laying the strip out tells of its height again: that call has nothing to add.
  if (!client_ || following_) return;
  const int oldTop = client_->geometry().top();
  statusHeight_ = std::max(0, height);
  following_ = true;
  LayOut();
  following_ = false;
  setMinimumSize(MinimumFrameSize());
  const int d = client_->geometry().top() - oldTop;
  if (d == 0) return;
  // The client moved by d under its windows: each moves back by d.
  for (QMdiSubWindow* w : client_->subWindowList()) w->move(w->x(), w->y() - d);
  cIconLayer::Of(client_)->ShiftIcons(-d);
}

void cFrameWindow::Scroll(ScrollCode code, int thumb) {
  if (!client_) return;
  QScrollBar* bar = client_->verticalScrollBar();
  ScrollState state{bar->value(), bar->minimum(), bar->maximum(), client_->viewport()->height(), kIconCellHeight};
  const int d = ScrollStep(code, thumb, state);
  if (d == 0) return;
  scrolling_ = true;
  bar->setValue(state.position + d);  // the contents move with the position
  scrolling_ = false;
}

void cFrameWindow::OnScrollAction(int action) {
  if (scrolling_) return;
  const ScrollCode code = CodeOf(action);
  if (code == SB_THUMBTRACK) return;  // the thumb is dragged as Qt drags it
  QScrollBar* bar = client_->verticalScrollBar();
  // The bar has already moved its slider by its own step: ours replaces it.
  ScrollState state{bar->value(), bar->minimum(), bar->maximum(), client_->viewport()->height(), kIconCellHeight};
  bar->setSliderPosition(state.position + ScrollStep(code, 0, state));
}

void cFrameWindow::ArrangeIcons() {
  if (client_) cIconLayer::Of(client_)->Arrange();
}

void cFrameWindow::CascadeWindows() {
  if (client_) cIconLayer::Of(client_)->Cascade();
}

void cFrameWindow::TileWindows() {
  if (client_) cIconLayer::Of(client_)->Tile();
}

}  // namespace ui

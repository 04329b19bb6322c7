// SPDX-License-Identifier: MIT
#include "ps_display.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

#include "page_comment.h"
#include "page_direct.h"
#include "page_slide.h"
#include "remote_icon.h"
#include "remote_texts.h"
#include "remote_ui.h"

namespace glint {
namespace {

// Where the sheet paints its banner, in client pixels.
constexpr QPoint kBannerAt(410, 412);
constexpr int kMargin = 7;

}  // namespace

CPS_display::CPS_display(ProfileStore& store, RemoteHost& host, QWidget* parent)
    : QDialog(parent), shared_(LoadSharedConnection(store)) {
    setWindowTitle(Ui(remote_text::kSheetCaption));
    setWindowIcon(RemoteIcon());
    setFont(TemplateFont());

    const RemoteContext context{&shared_, &store, &host};
    tabs_ = new QTabWidget(this);
    comment_ = new CPage_comment(context);
    direct_ = new CPage_direct(context);
    slide_ = new CPage_slide(context);
    tabs_->addTab(comment_, Ui(remote_text::kTabComment));
    tabs_->addTab(direct_, Ui(remote_text::kTabDirect));
    tabs_->addTab(slide_, Ui(remote_text::kTabSlide));
    // Leaving a page ends its wait, so the tabs stay usable meanwhile.
    for (RemotePage* page : {static_cast<RemotePage*>(comment_), static_cast<RemotePage*>(direct_),
                             static_cast<RemotePage*>(slide_)})
        page->LetClicksThroughWait(tabs_->tabBar());
    tabs_->move(kMargin, kMargin);
    // The pages have fixed sizes and no layout: the tab widget's smallest size
    // is the one that holds them.
    tabs_->resize(tabs_->minimumSizeHint().expandedTo(tabs_->sizeHint()));

    // The banner sits below the pages; where they reach lower than it was
    // drawn for, it moves down rather than hide behind them.
    const QFontMetrics metrics(font());
    bannerAt_ = QPoint(kBannerAt.x(), std::max(kBannerAt.y(), tabs_->geometry().bottom() + 4));
    const int width = std::max(
        tabs_->geometry().right() + 1 + kMargin,
        bannerAt_.x() + metrics.horizontalAdvance(Ui(remote_text::kSheetBanner)) + kMargin);
    const int height = bannerAt_.y() + metrics.height() + kMargin;
    setFixedSize(width, height);

    connect(tabs_, &QTabWidget::currentChanged, this, &CPS_display::PageChanged);
    // Ctrl+PgDn / Ctrl+PgUp turn the pages, as in any property sheet (Ctrl+Tab
    // is the tab widget's own).
    auto turn = [this](int step) {
        tabs_->setCurrentIndex((tabs_->currentIndex() + step + tabs_->count()) % tabs_->count());
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this), &QShortcut::activated,
            this, [turn] { turn(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this), &QShortcut::activated,
            this, [turn] { turn(-1); });
    active_ = comment_;
    comment_->Activate();
}

CPS_display::~CPS_display() = default;

void CPS_display::PageChanged(int index) {
    if (active_) active_->Leave();
    active_ = qobject_cast<RemotePage*>(tabs_->widget(index));
    if (active_) active_->Activate();
}

void CPS_display::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc would end the dialog; the sheet closes only by its close box.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CPS_display::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    painter.drawText(bannerAt_ + QPoint(0, metrics.ascent()), Ui(remote_text::kSheetBanner));
}

}  // namespace glint

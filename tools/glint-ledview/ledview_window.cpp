// SPDX-License-Identifier: MIT
#include "ledview_window.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace glint {

namespace {
constexpr int kDefaultPitch = 12;  // pixels per dot at the window's first size
}

LedDotView::LedDotView(const LedReceiver& receiver, QWidget* parent)
    : QWidget(parent), receiver_(receiver) {
    setAccessibleName("LED dots");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(receiver.Picture().width, receiver.Picture().height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize LedDotView::sizeHint() const {
    return {receiver_.Picture().width * kDefaultPitch, receiver_.Picture().height * kDefaultPitch};
}

int LedDotView::Pitch() const {
    const LedPicture& p = receiver_.Picture();
    return std::max(1, std::min(width() / p.width, height() / p.height));
}

QRect LedDotView::DotRect(int column, int row) const {
    const LedPicture& p = receiver_.Picture();
    const int pitch = Pitch();
    // Centred in the widget; a one-pixel gap between dots once they are large enough.
    const int left = (width() - pitch * p.width) / 2, top = (height() - pitch * p.height) / 2;
    const int gap = pitch >= 4 ? 1 : 0;
    return {left + column * pitch, top + row * pitch, pitch - gap, pitch - gap};
}

void LedDotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, Pitch() >= 6);
    const LedPicture& p = receiver_.Picture();
    for (int row = 0; row < p.height; ++row)
        for (int c = 0; c < p.width; ++c) {
            const uint8_t* rgb = &p.rgb[(size_t(row) * p.width + c) * kLedChannels];
            painter.setBrush(QColor(rgb[0], rgb[1], rgb[2]));
            painter.drawEllipse(DotRect(c, row));
        }
}

LedViewWindow::LedViewWindow(LedReceiver& receiver, QWidget* parent)
    : QWidget(parent),
      receiver_(receiver),
      dots_(new LedDotView(receiver, this)),
      status_(new QLabel(this)) {
    const bool ddp = receiver.Options().protocol == LedProtocol::Ddp;
    setWindowTitle(QStringLiteral("glint-ledview: %1, port %2")
                       .arg(ddp ? "DDP" : "FlaschenTaschen")
                       .arg(receiver.Port()));
    status_->setAccessibleName("Status");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dots_, 1);
    layout->addWidget(status_);
    ShowStatus();
    connect(&receiver, &LedReceiver::PictureChanged, this, [this] {
        dots_->update();
        ShowStatus();
    });
}

void LedViewWindow::ShowStatus() {
    const LedViewOptions& o = receiver_.Options();
    QString text =
        QStringLiteral("%1 on UDP port %2, %3 x %4%5: %6 frames")
            .arg(o.protocol == LedProtocol::Ddp ? "DDP" : "FlaschenTaschen")
            .arg(receiver_.Port())
            .arg(o.width)
            .arg(o.height)
            .arg(o.protocol == LedProtocol::Ddp && o.layout == kLayoutSerpentine ? ", serpentine"
                                                                                 : "")
            .arg(receiver_.Frames());
    if (receiver_.Dropped() > 0) text += QStringLiteral(", %1 dropped").arg(receiver_.Dropped());
    status_->setText(text);
}

}  // namespace glint

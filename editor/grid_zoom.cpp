// SPDX-License-Identifier: MIT
#include "grid_zoom.h"

#include <QGroupBox>
#include <QWidget>
#include <algorithm>

#include "reelcraft_view.h"
#include "view_widgets.h"

namespace glint {

GridZoom::GridZoom(CReelcraftView& view) : view_(view) {
    grid_ = view.Grid()->geometry();
    form_ = view.minimumSize();
    for (QObject* child : view.children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w != view.Grid())
            designed_[w] = w->geometry();
    // The lower band starts with the first group box below the grid: it and
    // all under it move down together, whatever side of the grid they are on.
    lowerBand_ = form_.height();
    for (const auto& [w, r] : designed_)
        if (qobject_cast<QGroupBox*>(w) && r.top() >= grid_.bottom())
            lowerBand_ = std::min(lowerBand_, r.top());
}

QSize GridZoom::FormSize(int pitch) const {
    return form_ + QSize(kAniColumns * (pitch - kMinPitch), kAniRows * (pitch - kMinPitch));
}

int GridZoom::FittingPitch(QSize size) const {
    int p = kMinPitch;
    while (p < kMaxPitch && FormSize(p + 1).width() <= size.width() &&
           FormSize(p + 1).height() <= size.height())
        ++p;
    return p;
}

void GridZoom::SetPitch(int pitch) {
    pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    pitch_ = pitch;
    const int dw = kAniColumns * (pitch - kMinPitch), dh = kAniRows * (pitch - kMinPitch);
    view_.Grid()->SetPitch(pitch);
    for (const auto& [w, r] : designed_) {
        QPoint at = r.topLeft();
        if (r.top() >= lowerBand_) {
            at.ry() += dh;  // the groups under everything: down, as a whole
        } else if (r.left() >= grid_.right()) {
            at.rx() += dw;  // beside the grid: right
        } else if (r.top() >= grid_.bottom()) {
            at.ry() += dh;  // under the grid: down
        } else if (r.bottom() < grid_.top()) {
            // The tick marks above the grid stay over their columns.
            at.setX(grid_.left() + (r.left() - grid_.left()) * pitch / kMinPitch);
        }
        w->move(at);
    }
    view_.setMinimumSize(FormSize(pitch));
    view_.resize(std::max(view_.width(), FormSize(pitch).width()),
                 std::max(view_.height(), FormSize(pitch).height()));
}

}  // namespace glint

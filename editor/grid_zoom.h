// SPDX-License-Identifier: MIT
// The edit grid at a larger pitch: the grid grows from its corner and every
// control to its right or below moves away by as much, so the form keeps its
// arrangement around a bigger grid. Pitch 6 is the form as designed.
#pragma once

#include <QRect>
#include <QSize>
#include <map>

class QWidget;

namespace glint {

class CReelcraftView;

inline constexpr int kMinPitch = 6;
inline constexpr int kMaxPitch = 24;

class GridZoom {
public:
    explicit GridZoom(CReelcraftView& view);

    void SetPitch(int pitch);  // kept within kMinPitch..kMaxPitch
    int Pitch() const { return pitch_; }
    // The form's size at a pitch.
    QSize FormSize(int pitch) const;
    // The largest pitch whose form fits in size (at least kMinPitch).
    int FittingPitch(QSize size) const;

private:
    CReelcraftView& view_;
    std::map<QWidget*, QRect> designed_;  // every control where the form puts it
    QRect grid_;
    QSize form_;
    int pitch_ = kMinPitch;
};

}  // namespace glint

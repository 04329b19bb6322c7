// SPDX-License-Identifier: MIT
// The edit grid at a larger pitch: the grid grows from its corner; the
// controls beside it move right, those under it move down, and the band of
// group boxes at the bottom moves down as a whole, so the form keeps its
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
    int lowerBand_ = 0;  // top of the group boxes under the grid
    QSize form_;
    int pitch_ = kMinPitch;
};

}  // namespace glint

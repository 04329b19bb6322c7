// SPDX-License-Identifier: MIT
// The slide page: 25 slots of 48 x 32 pictures from monochrome bitmaps. A
// right click registers a file (with Shift: empties the slot), a left click
// sends the slot's picture.
#pragma once

#include "remote_page.h"
#include "slide_slots.h"

namespace glint {

class SlideGrid;

class CPage_slide : public RemotePage {
    Q_OBJECT

public:
    CPage_slide(const RemoteContext& context, QWidget* parent = nullptr);

    const SlideSlots& Slots() const { return slots_; }
    SlideCell Hover() const { return hover_; }

    // What the grid reports, in page pixels.
    void MouseMovedTo(QPoint pos);
    void LeftClicked(QPoint pos);
    void RightClicked(QPoint pos, bool shift);

protected:
    void SetSendingEnabled(bool) override {}
    void ClockSwitched(bool) override {}
    void Received(const QByteArray& text) override;
    void ConnectionEnded() override;

private:
    void LoadStoredSlot(int slot);
    void RegisterSlot(int slot);
    void EmptySlot(int slot);
    void StoreName(int slot, const QString& path);

    SlideGrid* grid_;
    SlideSlots slots_;
    SlideCell hover_;
    int current_ = 0;
};

}  // namespace glint

// SPDX-License-Identifier: MIT
// The time schedule: ten rows of hour, minute and three item-list texts,
// edited on a copy that the caller takes back only after OK. The title bar
// shows the running clock.
#pragma once

#include <QTimer>
#include <array>

#include "clock.h"
#include "dialog_controls.h"
#include "up_down.h"

namespace glint {

using ScheduleTable = std::array<ScheduleRow, kScheduleRows + 1>;  // rows 1..10

// Template ids of one row's controls.
struct ScheduleRowIds {
    int hour, hourUpDown, minute, minuteUpDown, comment, split, animation;
};
extern const std::array<ScheduleRowIds, kScheduleRows> kScheduleRowIds;  // rows 1..10
inline constexpr int kAllClearId = 1061;
inline constexpr int kCaptionTimerMs = 1000;

class ScheduleDialog : public TemplateDialog {
    Q_OBJECT
public:
    ScheduleDialog(const ScheduleTable& table, Clock& clock, QWidget* parent = nullptr);

    const ScheduleTable& Table() const { return table_; }

    // OK: every hour and minute checked, rows 1..10; the first bad one keeps
    // the dialog open.
    void accept() override;

private:
    struct Row {
        QLineEdit *hour, *minute, *comment, *split, *animation;
    };
    void ShowTable();
    void AllClear();
    void Tick();

    ScheduleTable table_;
    Clock& clock_;
    std::array<Row, kScheduleRows + 1> rows_{};
    QTimer timer_;
};

}  // namespace glint

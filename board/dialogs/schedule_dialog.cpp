// SPDX-License-Identifier: MIT
#include "schedule_dialog.h"

#include <QMessageBox>
#include <QValidator>

#include "qt_text.h"

namespace glint {

// Edits the ten timed rows of the schedule on a private copy, table_. The constructor builds the
// controls and ShowTable fills them from the copy; accept reads them back and stores them only if
// every time is valid. AllClear empties the copy and shows it again, and a timer keeps the time in
// the caption. Rows are numbered from 1 in rows_ and table_, but from 0 in this id table.
const std::array<ScheduleRowIds, kScheduleRows> kScheduleRowIds = {{
    {1005, 1003, 1006, 1004, 1043, 1062, 1044},
    {1007, 1008, 1009, 1010, 1045, 1065, 1046},
    {1011, 1012, 1013, 1014, 1047, 1066, 1048},
    {1015, 1016, 1017, 1018, 1049, 1067, 1050},
    {1019, 1020, 1021, 1022, 1051, 1068, 1052},
    {1023, 1024, 1025, 1026, 1053, 1069, 1054},
    {1027, 1028, 1029, 1030, 1055, 1070, 1056},
    {1031, 1032, 1033, 1034, 1057, 1071, 1058},
    {1035, 1036, 1037, 1038, 1059, 1072, 1060},
    {1039, 1040, 1041, 1042, 1063, 1073, 1064},
}};

namespace {

constexpr int kWidthDu = 315, kHeightDu = 289;
// The tenth row starts at 24 + 9 * 22 = 222 and ends at 234, above the buttons at 262.
constexpr int kFirstRowY = 24, kRowPitch = 22;
constexpr int kEditH = 12;

// Item-list texts are stored as cp932: a character it cannot hold is refused
// as it is typed.
class Cp932Validator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid makes the edit reject the change, so the text stays as it was before the keystroke.
    State validate(QString& input, int&) const override {
        return Cp932FromQString(input) ? Acceptable : Invalid;
    }
};

}  // namespace

ScheduleDialog::ScheduleDialog(const ScheduleTable& table, Clock& clock, QWidget* parent)
    : TemplateDialog(kWidthDu, kHeightDu, QStringLiteral("タイムスケジュール"), parent),
      table_(table),
      clock_(clock) {
    AddLabel(QStringLiteral("時　刻"), {22, 10, 60, 10});
    AddLabel(QStringLiteral("コメント"), {100, 10, 60, 10});
    AddLabel(QStringLiteral("スプリット"), {170, 10, 60, 10});
    AddLabel(QStringLiteral("アニメート"), {240, 10, 60, 10});
    // One validator serves the text edits of all rows; the dialog owns it as its parent.
    auto* validator = new Cp932Validator(this);
    for (int i = 1; i <= kScheduleRows; ++i) {
        const ScheduleRowIds& ids = kScheduleRowIds[i - 1];
        const int y = kFirstRowY + (i - 1) * kRowPitch;
        // The row number goes into each control's name, as in "3 時", so that equal fields of
        // different rows can be told apart.
        const QString n = QString::number(i) + u' ';
        Row& row = rows_[i];
        row.hour = AddEdit(ids.hour, n + QStringLiteral("時"), {10, y, 22, kEditH});
        auto* hourUpDown = new UpDown(row.hour, kHourRange, true, this);
        Place(hourUpDown, ids.hourUpDown, {32, y, 9, kEditH});
        AddLabel(QStringLiteral("時"), {43, y + 2, 10, 10});
        row.minute = AddEdit(ids.minute, n + QStringLiteral("分"), {54, y, 22, kEditH});
        auto* minuteUpDown = new UpDown(row.minute, kMinuteRange, true, this);
        Place(minuteUpDown, ids.minuteUpDown, {76, y, 9, kEditH});
        AddLabel(QStringLiteral("分"), {87, y + 2, 10, 10});
        row.comment = AddEdit(ids.comment, n + QStringLiteral("コメント"), {100, y, 64, kEditH});
        row.split = AddEdit(ids.split, n + QStringLiteral("スプリット"), {170, y, 64, kEditH});
        row.animation =
            AddEdit(ids.animation, n + QStringLiteral("アニメート"), {240, y, 66, kEditH});
        for (QLineEdit* text : {row.comment, row.split, row.animation})
            text->setValidator(validator);
        // Position 0 at first; the stored times replace it below.
        hourUpDown->SetPosition(0);
        minuteUpDown->SetPosition(0);
    }
    QPushButton* clear = AddButton(kAllClearId, QStringLiteral("オールクリア"), {10, 262, 60, 14});
    connect(clear, &QPushButton::clicked, this, &ScheduleDialog::AllClear);
    AddOkCancel({190, 262, 55, 14}, {252, 262, 55, 14});

    // Replaces the caption given to the base class until the first tick puts the time there.
    setWindowTitle(QString::fromUtf8(kScheduleFirstCaption));
    timer_.setInterval(kCaptionTimerMs);
    connect(&timer_, &QTimer::timeout, this, &ScheduleDialog::Tick);
    timer_.start();
    ShowTable();
}

// Overwrites whatever is in the edits, including typing that has not been accepted yet.
void ScheduleDialog::ShowTable() {
    for (int i = 1; i <= kScheduleRows; ++i) {
        const ScheduleRow& r = table_[i];
        rows_[i].hour->setText(QString::number(r.hour));
        rows_[i].minute->setText(QString::number(r.minute));
        rows_[i].comment->setText(QStringFromCp932(r.comments));
        rows_[i].split->setText(QStringFromCp932(r.splits));
        rows_[i].animation->setText(QStringFromCp932(r.animations));
    }
}

void ScheduleDialog::Tick() {
    setWindowTitle(QString::fromStdString(ScheduleCaption(clock_.Now())));
}

void ScheduleDialog::AllClear() {
    // Any answer but Yes leaves both the copy and the edits as they are.
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kClearCaption),
                    QString::fromUtf8(kClearQuestion), QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() != QMessageBox::Yes) return;
    // Only the dialog's copy is cleared here; the table passed to the constructor is not touched,
    // even if the dialog is then cancelled.
    ClearSchedule(table_);
    ShowTable();
}

// The OK button is connected to QDialog::accept, which is virtual, so the click arrives here.
void ScheduleDialog::accept() {
    // Values are collected in a second copy. If row 4 has a bad minute, rows 1 to 3 have been
    // read, but table_ still holds none of them.
    ScheduleTable edited = table_;
    for (int i = 1; i <= kScheduleRows; ++i) {
        const auto hour = TakeInt(rows_[i].hour, kHourRange);
        // TakeInt has shown the message and put the focus on the field. Returning keeps the dialog
        // open and reports one bad field per click, the hour before the minute.
        if (!hour) return;
        const auto minute = TakeInt(rows_[i].minute, kMinuteRange);
        if (!minute) return;
        edited[i].hour = *hour;
        edited[i].minute = *minute;
        // The validator let only cp932 text in.
        edited[i].comments = Cp932FromQString(rows_[i].comment->text()).value_or("");
        edited[i].splits = Cp932FromQString(rows_[i].split->text()).value_or("");
        edited[i].animations = Cp932FromQString(rows_[i].animation->text()).value_or("");
    }
    // Reached only when all rows passed, so the table changes as a whole before the dialog closes.
    table_ = edited;
    QDialog::accept();
}

}  // namespace glint

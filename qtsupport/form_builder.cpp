// SPDX-License-Identifier: MIT
#include "form_builder.h"

#include <utility>
#include <vector>

namespace glint {

// Turns template rows into child widgets of a form. Add picks a maker by the row's kind; the maker
// creates the widget in container_, and Place sets its pixel geometry and files it under its id.
// BeginGroup points container_ and its origin at a group box until EndGroup restores the form, so
// the order of calls decides a control's parent. The Qt parent owns the widgets; the id maps hold
// plain pointers that are not cleared when a widget is deleted.
FormBuilder::FormBuilder(QWidget* form, DialogUnits units, FormStyle style)
    : form_(form), units_(units), style_(style), container_(form) {}

QRect FormBuilder::Pixels(DuRect r) const { return units_.Rect(r.x, r.y, r.w, r.h); }

// The container's origin is converted to pixels on its own and then subtracted, so a control lands
// on the same form pixel inside a group box as it would outside one.
void FormBuilder::SetGeometry(QWidget* control, DuRect r) const {
    // Inside a group box the template's coordinates are still the form's.
    control->setGeometry(Pixels(r).translated(-units_.Point(containerX_, containerY_)));
}

void FormBuilder::Name(QWidget* control, const QString& name) const {
    // Buttons, boxes and labels speak their own text; only what has none is named.
    if (!name.isEmpty()) control->setAccessibleName(name);
}

void FormBuilder::Build(std::span<const FormRow> rows, const CustomMaker& custom) {
    // A label may come before or after the control it names.
    std::vector<std::pair<QLabel*, int>> buddies;
    for (const FormRow& row : rows) {
        // A nonzero buddy makes the row a label whatever its kind says; LabelRight then matters
        // only for the alignment, and the row's name is not used.
        if (row.buddy == 0) {
            Add(row, custom);
            continue;
        }
        buddies.emplace_back(
            AddLabel(QString::fromUtf8(row.caption), row.r, row.id,
                     row.kind == FormKind::LabelRight ? Qt::AlignRight : Qt::AlignLeft),
            row.buddy);
    }
    // Runs after all rows are made, so the id may belong to a later row, but it must be registered
    // by now. The label's text replaces an accessible name the control took from its own row.
    for (const auto& [label, id] : buddies) {
        QWidget* named = Control(id);
        label->setBuddy(named);
        named->setAccessibleName(label->text());
    }
}

QWidget* FormBuilder::Add(const FormRow& row, const CustomMaker& custom) {
    const QString caption = QString::fromUtf8(row.caption ? row.caption : "");
    const QString name = row.name ? QString::fromUtf8(row.name) : QString();
    QWidget* control = nullptr;
    switch (row.kind) {
        case FormKind::Label:
            control = AddLabel(caption, row.r, row.id);
            break;
        case FormKind::LabelRight:
            control = AddLabel(caption, row.r, row.id, Qt::AlignRight);
            break;
        case FormKind::Picture: {
            auto* label = new QLabel(container_);
            // The row carries a function rather than a pixmap because a QPixmap needs a running
            // QGuiApplication. It must be set for this kind.
            label->setPixmap(row.picture());
            control = Place(label, row.id, row.r);
            break;
        }
        case FormKind::Push:
        case FormKind::PushCheck:
            control = AddButton(row.id, caption, row.r, row.kind == FormKind::PushCheck);
            break;
        case FormKind::Check:
            control = AddCheck(row.id, caption, row.r);
            break;
        case FormKind::Radio:
            control = AddRadio(row.id, caption, row.r);
            break;
        case FormKind::Edit:
        case FormKind::ReadOnlyEdit:
            control = AddEdit(row.id, name, row.r, row.kind == FormKind::ReadOnlyEdit);
            break;
        case FormKind::TextEdit:
            control = AddTextEdit(row.id, name, row.r);
            break;
        case FormKind::List:
            control = AddList(row.id, name, row.r);
            break;
        case FormKind::HScroll:
        case FormKind::VScroll:
            control = AddScrollBar(
                row.id, row.kind == FormKind::HScroll ? Qt::Horizontal : Qt::Vertical, name, row.r);
            break;
        case FormKind::Frame:
            // The row's id is not passed on, so a frame made here is not filed for Get.
            control = AddFrame(caption, row.r);
            break;
        case FormKind::Custom:
            // Register instead of Place keeps the geometry the maker chose. A table with such rows
            // needs a maker, since calling an empty std::function throws.
            control = Register(custom(row, Pixels(row.r), container_), row.id);
            break;
    }
    // A button named by the label beside it speaks that label.
    if (!name.isEmpty())
        control->setAccessibleName(name);
    else if (style_.captionsAsNames && !caption.isEmpty())
        control->setAccessibleName(caption);
    return control;
}

QPushButton* FormBuilder::AddButton(int id, const QString& caption, DuRect r, bool checkable) {
    auto* button = new QPushButton(caption, container_);
    button->setCheckable(checkable);
    button->setAutoDefault(style_.autoDefault);
    button->setFocusPolicy(style_.buttonFocus);
    return Place(button, id, r);
}

QCheckBox* FormBuilder::AddCheck(int id, const QString& caption, DuRect r) {
    return Place(new QCheckBox(caption, container_), id, r);
}

QRadioButton* FormBuilder::AddRadio(int id, const QString& caption, DuRect r) {
    return Place(new QRadioButton(caption, container_), id, r);
}

QLineEdit* FormBuilder::AddEdit(int id, const QString& name, DuRect r, bool readOnly) {
    auto* edit = new QLineEdit(container_);
    edit->setReadOnly(readOnly);
    Name(edit, name);
    return Place(edit, id, r);
}

QPlainTextEdit* FormBuilder::AddTextEdit(int id, const QString& name, DuRect r) {
    auto* edit = new QPlainTextEdit(container_);
    Name(edit, name);
    return Place(edit, id, r);
}

QListWidget* FormBuilder::AddList(int id, const QString& name, DuRect r) {
    auto* list = new QListWidget(container_);
    Name(list, name);
    return Place(list, id, r);
}

QScrollBar* FormBuilder::AddScrollBar(int id, Qt::Orientation orientation, const QString& name,
                                      DuRect r) {
    auto* bar = new QScrollBar(orientation, container_);
    Name(bar, name);
    return Place(bar, id, r);
}

QLabel* FormBuilder::AddLabel(const QString& text, DuRect r, int id, Qt::Alignment horizontal) {
    auto* label = new QLabel(text, container_);
    label->setAlignment(horizontal | style_.labelVertical);
    // Placed before the test below, which compares the text's wanted width with the width set
    // here. A label 40 pixels wide that wants 46 becomes 46, with its left edge and height kept. A
    // right-aligned one is left alone, as growing would move its right edge.
    Place(label, id, r);
    if (style_.labelsGrow && horizontal == Qt::AlignLeft &&
        label->sizeHint().width() > label->width())
        label->resize(label->sizeHint().width(), label->height());
    return label;
}

QGroupBox* FormBuilder::AddFrame(const QString& title, DuRect r) {
    auto* frame = Place(new QGroupBox(title, container_), 0, r);
    // Later siblings stack on top, so without this a frame made after its controls would cover
    // them.
    frame->lower();
    return frame;
}

QGroupBox* FormBuilder::BeginGroup(const QString& title, DuRect r) {
    // The box is placed while the previous origin still holds; setting the new origin first would
    // subtract the box's own corner from its position.
    auto* group = Place(new QGroupBox(title, container_), 0, r);
    container_ = group;
    containerX_ = r.x;
    containerY_ = r.y;
    return group;
}

void FormBuilder::EndGroup() {
    // Goes straight back to the form. No stack of containers is kept, so one call also leaves
    // nested groups.
    container_ = form_;
    containerX_ = containerY_ = 0;
}

}  // namespace glint

// SPDX-License-Identifier: MIT
// FormBuilder: the controls of a dialog template made and placed in dialog
// units, from a table of rows or one at a time, each named by its template id
// (its object name) and found again by id with its own type. Controls are
// made in the order given, which is also their tab order and stacking.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <span>
#include <tuple>
#include <type_traits>

#include "dialog_units.h"

namespace glint {

// A template rectangle in dialog units.
struct DuRect {
    int x, y, w, h;
};

enum class FormKind {
    Label,         // text, left aligned
    LabelRight,    // text, right aligned
    Picture,       // a label showing `picture()`
    Push,          // push button
    PushCheck,     // push button that stays down (checkable)
    Check,         // check box
    Radio,         // radio button
    Edit,          // one-line edit
    ReadOnlyEdit,  // one-line edit the user cannot type into
    TextEdit,      // several-line plain text edit
    List,          // list box
    HScroll,       // scroll bar
    VScroll,
    Frame,  // a titled frame behind the controls it surrounds (not their parent)
    Custom  // made by the table's CustomMaker
};

// One control of a table. Texts are UTF-8 as the system shows them.
struct FormRow {
    FormKind kind;
    int id;  // 0: a label or frame nobody looks up
    const char* caption;
    DuRect r;
    // What assistive technology calls the control when no caption of its own
    // speaks for it (edits, lists, scroll bars, picture buttons).
    const char* name = nullptr;
    // A label's edit (its id): the label is its buddy and the edit speaks the
    // label's text.
    int buddy = 0;
    QPixmap (*picture)() = nullptr;  // FormKind::Picture
};

// How one program's forms differ from another's (kept so nothing moves).
struct FormStyle {
    // Vertical alignment of labels; Qt's default centres them.
    Qt::Alignment labelVertical = Qt::AlignVCenter;
    // A left-aligned label whose text runs wider than its rectangle grows to
    // the right instead of cutting the text (a stand-in font is a little wider).
    bool labelsGrow = false;
    // Push buttons in a dialog would otherwise take Enter as its default.
    bool autoDefault = false;
    Qt::FocusPolicy buttonFocus = Qt::StrongFocus;
    // A table row with a caption and no name of its own also takes the
    // caption as its accessible name (only for captions that never change).
    bool captionsAsNames = false;
};

class FormBuilder {
public:
    // Makes a custom control of the table (parent given); the builder names it
    // and registers it; the maker places it.
    using CustomMaker = std::function<QWidget*(const FormRow& row, QRect pixels, QWidget* parent)>;

    FormBuilder(QWidget* form, DialogUnits units, FormStyle style = {});

    const DialogUnits& Units() const { return units_; }

    // Every row, in order.
    void Build(std::span<const FormRow> rows, const CustomMaker& custom = {});
    QWidget* Add(const FormRow& row, const CustomMaker& custom = {});

    QPushButton* AddButton(int id, const QString& caption, DuRect r, bool checkable = false);
    QCheckBox* AddCheck(int id, const QString& caption, DuRect r);
    QRadioButton* AddRadio(int id, const QString& caption, DuRect r);
    // An edit named for assistive technology by the label beside it (or the
    // name given where none shows).
    QLineEdit* AddEdit(int id, const QString& name, DuRect r, bool readOnly = false);
    QPlainTextEdit* AddTextEdit(int id, const QString& name, DuRect r);
    QListWidget* AddList(int id, const QString& name, DuRect r);
    QScrollBar* AddScrollBar(int id, Qt::Orientation orientation, const QString& name, DuRect r);
    QLabel* AddLabel(const QString& text, DuRect r, int id = 0,
                     Qt::Alignment horizontal = Qt::AlignLeft);
    // A frame drawn behind what it surrounds; the controls stay the form's.
    QGroupBox* AddFrame(const QString& title, DuRect r);

    // Controls added from here on sit in a titled group box (their
    // coordinates stay the form's) until EndGroup.
    QGroupBox* BeginGroup(const QString& title, DuRect r);
    void EndGroup();
    // Where the next control goes: the form or the open group box.
    QWidget* Container() const { return container_; }

    // A control made elsewhere, placed and named by its id (0: unnamed).
    template <class W>
    W* Place(W* control, int id, DuRect r) {
        SetGeometry(control, r);
        return Register(control, id);
    }
    // Names and registers a control that places itself.
    template <class W>
    W* Register(W* control, int id) {
        if (id == 0) return control;
        control->setObjectName(QString::number(id));
        std::apply([&](auto&... maps) { (Insert(maps, id, control), ...); }, maps_);
        return control;
    }

    // The control with this id as a W, or nullptr when none with that type has it.
    template <class W>
    W* Get(int id) const {
        const auto& map = std::get<Map<W>>(maps_);
        const auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    }
    QWidget* Control(int id) const { return Get<QWidget>(id); }

private:
    template <class W>
    using Map = std::map<int, W*>;
    template <class T, class W>
    static void Insert(Map<T>& map, int id, W* control) {
        if constexpr (std::is_convertible_v<W*, T*>) map[id] = control;
    }

    QRect Pixels(DuRect r) const;
    void SetGeometry(QWidget* control, DuRect r) const;
    void Name(QWidget* control, const QString& name) const;

    QWidget* form_;
    DialogUnits units_;
    FormStyle style_;
    QWidget* container_;
    int containerX_ = 0, containerY_ = 0;
    std::tuple<Map<QWidget>, Map<QAbstractButton>, Map<QPushButton>, Map<QCheckBox>,
               Map<QRadioButton>, Map<QLabel>, Map<QLineEdit>, Map<QPlainTextEdit>,
               Map<QListWidget>, Map<QScrollBar>, Map<QGroupBox>>
        maps_;
};

}  // namespace glint

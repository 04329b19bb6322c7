// SPDX-License-Identifier: MIT
#include "screen_keys.h"

#include <QKeyEvent>
#include <optional>

#include "command_ids.h"
#include "key_navigation.h"
#include "reelcraft_view.h"
#include "view_widgets.h"

namespace glint {
namespace {

// Turns plain navigation keys on the grid or the scroll bar into screen moves: the event filter
// maps the key, runs the move on the view's context, then refreshes controls and grid. Other keys
// go on to normal handling.
std::optional<NavKey> KeyOf(const QKeyEvent& e) {
    // Keypad arrows carry KeypadModifier and still count; Ctrl+Left or Shift+Home does not.
    if (e.modifiers() & ~Qt::KeypadModifier) return std::nullopt;
    switch (e.key()) {
        case Qt::Key_Left:
            return NavKey::Previous;
        case Qt::Key_Right:
            return NavKey::Next;
        case Qt::Key_PageUp:
            return NavKey::PageBack;
        case Qt::Key_PageDown:
            return NavKey::PageForward;
        case Qt::Key_Home:
            return NavKey::First;
        case Qt::Key_End:
            return NavKey::Last;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Both widgets must exist by now; as a child of the view, the filter is deleted with it.
ScreenKeys::ScreenKeys(CReelcraftView& view) : QObject(&view), view_(view) {
    for (QWidget* w : {static_cast<QWidget*>(view.Grid()), view.Control(kIdNavScroll)}) {
        w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(this);
    }
}

bool ScreenKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto key = KeyOf(*static_cast<QKeyEvent*>(event));
    if (!key) return QObject::eventFilter(watched, event);
    // The key is ours, before any shortcut of the window takes it.
    event->accept();
    // ShortcutOverride comes before KeyPress and only claims the key; acting on both would move
    // twice.
    if (event->type() == QEvent::KeyPress) {
        HandleNavigationKey(view_.Context(), *key);
        view_.SyncControls();
        view_.Grid()->update();
    }
    // Keeps the scroll bar from also acting on the key.
    return true;
}

}  // namespace glint

#include "ui/foundation/returnkeyactivation.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace brisvel::ui {

bool ReturnKeyActivation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat()) {
        return false;
    }
    // A check box or a switch keeps Return for the dialog; a button is pressed by it.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr ||
        (qobject_cast<QPushButton*>(button) == nullptr && qobject_cast<QToolButton*>(button) == nullptr)) {
        return false;
    }
    if (!button->hasFocus() || !button->isEnabled() || !button->isVisible()) {
        return false;
    }
    button->click();
    return true;
}

} // namespace brisvel::ui

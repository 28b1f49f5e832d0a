/*
 * Passes each event to the process-wide observer, when one is set, and then to Qt.
 */
#include "ui/foundation/accessibilitynotice.h"

#include <QAccessible>
#include <utility>

namespace brisvel::ui {

namespace {

// Built on first use; returned by reference so the setter can replace it.
AccessibilityObserver& observer() {
    static AccessibilityObserver instance;
    return instance;
}

} // namespace

void notifyAccessibility(QAccessibleEvent& event) {
    if (observer()) {
        observer()(event);
    }
    QAccessible::updateAccessibility(&event);
}

AccessibilityObserver setAccessibilityObserver(AccessibilityObserver next) {
    return std::exchange(observer(), std::move(next));
}

} // namespace brisvel::ui

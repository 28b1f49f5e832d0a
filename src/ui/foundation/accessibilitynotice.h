#pragma once

#include <functional>

class QAccessibleEvent;

namespace brisvel::ui {

// Tells assistive technology (a screen reader, when one listens) what just happened: a focus that moved
// inside a widget, an alert that appeared. Every such event of the app's own goes through here.
void notifyAccessibility(QAccessibleEvent& event);

// Also hands every event of notifyAccessibility to `observer` (none: no longer); for tests, where no
// assistive technology listens. Returns the observer it replaces.
using AccessibilityObserver = std::function<void(const QAccessibleEvent&)>;
AccessibilityObserver setAccessibilityObserver(AccessibilityObserver observer);

} // namespace brisvel::ui

#pragma once

class QWidget;

namespace brisvel::ui {

// What every combo box, spin box and slider of the app does, installed once for the whole application
// (calling it again does nothing):
// - Inside a scroll area, such a control takes the mouse wheel only while it has the keyboard focus;
//   otherwise the wheel scrolls the area, so scrolling a page never changes a setting under the pointer.
//   The wheel no longer gives these controls the focus either (a click or Tab does).
// - A combo box is named for assistive technology by its accessible name, else by the label whose buddy
//   it is, not by its current value (the value stays its value).
// - A date or time field reports its value as the text it shows; it has no number to report.
void installFormControls();

// Whether the wheel over `control` goes to the scroll area around it rather than to the control.
bool wheelScrollsPast(const QWidget* control);

} // namespace brisvel::ui

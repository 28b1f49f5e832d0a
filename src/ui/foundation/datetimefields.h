#pragma once

#include "core/foundation/calendar.h"

#include <QString>
#include <optional>

class QDateEdit;
class QTimeEdit;
class QWidget;

namespace brisvel::ui {

// The two fields that pick a reminder's due date: "Fecha" ("d MMM yyyy", with a calendar pop-up) and
// "Hora" ("H:mm"). The day and the time go to and from a date through the app's calendar, never through
// the toolkit's local time.
struct DateTimeFields {
    // Both fields, children of `parent`, with the object names given.
    static DateTimeFields make(const QString& dateName, const QString& timeName, QWidget* parent);

    // Shows `date`'s day and time without reporting a change.
    void show(core::Date date, const core::Calendar& calendar) const;
    // The day and the time shown, as a date; none where the calendar has no such time.
    std::optional<core::Date> picked(const core::Calendar& calendar) const;

    QDateEdit* date = nullptr;
    QTimeEdit* time = nullptr;
};

} // namespace brisvel::ui

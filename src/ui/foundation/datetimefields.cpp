#include "ui/foundation/datetimefields.h"

#include <QDateEdit>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace brisvel::ui {

DateTimeFields DateTimeFields::make(const QString& dateName, const QString& timeName, QWidget* parent) {
    DateTimeFields fields;
    fields.date = new QDateEdit(parent);
    fields.date->setObjectName(dateName);
    // Each field named by what it holds; a row's label speaks for both.
    fields.date->setAccessibleName(QStringLiteral("Fecha"));
    fields.date->setCalendarPopup(true);
    fields.date->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    fields.time = new QTimeEdit(parent);
    fields.time->setObjectName(timeName);
    fields.time->setAccessibleName(QStringLiteral("Hora"));
    fields.time->setDisplayFormat(QStringLiteral("H:mm"));
    return fields;
}

void DateTimeFields::show(core::Date shown, const core::Calendar& calendar) const {
    const core::DateComponents parts = calendar.components(shown);
    const QSignalBlocker dateBlocker(date);
    const QSignalBlocker timeBlocker(time);
    date->setDate(QDate(static_cast<int>(parts.year.value_or(2001)),
                        static_cast<int>(parts.month.value_or(1)), static_cast<int>(parts.day.value_or(1))));
    time->setTime(
        QTime(static_cast<int>(parts.hour.value_or(0)), static_cast<int>(parts.minute.value_or(0))));
}

std::optional<core::Date> DateTimeFields::picked(const core::Calendar& calendar) const {
    const QDate day = date->date();
    const QTime clock = time->time();
    return calendar.date(day.year(), day.month(), day.day(), clock.hour(), clock.minute());
}

} // namespace brisvel::ui

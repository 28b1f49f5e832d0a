#include "ui/foundation/datetimefields.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace brisvel::ui {

namespace {

// Typing over a whole selected date or time (Ctrl+A, a double click) starts at its first field: a Qt
// date-time field otherwise turns down every digit typed over more than one of its fields.
class TypeOverSelection final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* edit = static_cast<QDateTimeEdit*>(watched);
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto* line = edit->findChild<QLineEdit*>();
            if (line != nullptr && !key->text().isEmpty() && key->text().front().isDigit() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                line->selectedText().size() > edit->sectionText(edit->currentSection()).size()) {
                edit->setSelectedSection(edit->sectionAt(0));
            }
        }
        return false;
    }
};

} // namespace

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
    // A typed date or time is reported when the field is left or on Return: reported at every key, its
    // owner would show it back under the caret at each digit ("17:45" gave 12:45).
    fields.date->setKeyboardTracking(false);
    fields.time->setKeyboardTracking(false);
    auto* typeOver = new TypeOverSelection(parent);
    fields.date->installEventFilter(typeOver);
    fields.time->installEventFilter(typeOver);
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

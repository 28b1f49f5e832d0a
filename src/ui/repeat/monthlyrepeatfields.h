#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/models/repeatrule.h"

#include <QWidget>
#include <functional>

namespace brisvel::ui {

// The monthly choice between a day of the month ("Día 1" ... "Último día") and an n-th weekday
// ("El segundo" "Martes"), with the explanation for weekdays counted from the end.
class MonthlyRepeatFields final : public QWidget {
    Q_OBJECT

public:
    MonthlyRepeatFields(const core::RepeatRule& rule, core::Date dueDate, const core::Calendar& calendar,
                        std::function<void(const core::RepeatRule&)> onChange, QWidget* parent = nullptr);

private:
    core::RepeatRule m_rule;
    std::function<void(const core::RepeatRule&)> m_onChange;
};

} // namespace brisvel::ui

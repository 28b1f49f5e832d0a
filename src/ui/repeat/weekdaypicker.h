#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/models/repeatrule.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace brisvel::ui {

// Seven round weekday toggles in the calendar's week order ("L" ... "D" for a week that starts on
// Monday). A tap adds a day; it removes one unless it is the last selected day.
class WeekdayPicker final : public QWidget {
    Q_OBJECT

public:
    WeekdayPicker(std::set<std::int64_t> selection, const core::Calendar& calendar,
                  std::function<void(const std::set<std::int64_t>&)> onChange, QWidget* parent = nullptr);

    const std::set<std::int64_t>& selection() const { return m_selection; }
    // The toggle of a weekday (1 = Sunday).
    QAbstractButton* button(std::int64_t weekday) const;

private:
    void tapped(std::int64_t weekday);

    std::set<std::int64_t> m_selection;
    std::function<void(const std::set<std::int64_t>&)> m_onChange;
    std::vector<std::pair<std::int64_t, QAbstractButton*>> m_buttons;
};

} // namespace brisvel::ui

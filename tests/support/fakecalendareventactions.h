#pragma once

// Header only: the support library does not link the widgets.

#include "ui/foundation/calendareventactions.h"

#include <functional>
#include <vector>

namespace brisvel::testing {

// The calendar event actions of a screen test: the calendars it lists, a confirmation that runs
// `confirm` (done at once when unset), and a calendar application that is there when `calendarApp` says
// so and counts its starts.
class FakeCalendarEventActions final : public ui::CalendarEventActions {
public:
    std::vector<platform::EventCalendar> calendars;
    std::function<QCoro::Task<>(core::CalendarEventSnapshot)> confirm;
    bool calendarApp = false;
    int calendarAppStarts = 0;
    // Every confirmation asked for, in order.
    std::vector<core::CalendarEventSnapshot> acknowledged;

    std::optional<platform::EventCalendar> calendar(const std::string& calendarID) const override {
        for (const platform::EventCalendar& known : calendars) {
            if (known.calendarIdentifier.toStdString() == calendarID) {
                return known;
            }
        }
        return std::nullopt;
    }
    QCoro::Task<> acknowledge(core::CalendarEventSnapshot event) override {
        acknowledged.push_back(event);
        if (confirm) {
            co_await confirm(std::move(event));
        }
    }
    bool canOpenCalendarApp() const override { return calendarApp; }
    void openCalendarApp() override { ++calendarAppStarts; }
};

} // namespace brisvel::testing

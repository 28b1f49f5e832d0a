#pragma once

#include "ui/foundation/calendareventactions.h"

#include <map>
#include <string>
#include <vector>

namespace brisvel::testing {

// Calendar event actions over calendars the test lists: it records every confirmation and every
// opening of the calendar program, and opens one only when the test says it can.
class FakeCalendarEventActions final : public ui::CalendarEventActions {
public:
    std::optional<platform::EventCalendar> calendar(const std::string& calendarID) const override {
        const auto found = calendars.find(calendarID);
        return found != calendars.end() ? std::optional(found->second) : std::nullopt;
    }
    QCoro::Task<> acknowledge(core::CalendarEventSnapshot event) override {
        acknowledged.push_back(std::move(event));
        co_return;
    }
    bool canOpenCalendarApp() const override { return canOpen; }
    void openCalendarApp() override { ++openings; }

    std::map<std::string, platform::EventCalendar> calendars;
    std::vector<core::CalendarEventSnapshot> acknowledged;
    bool canOpen = false;
    int openings = 0;
};

} // namespace brisvel::testing

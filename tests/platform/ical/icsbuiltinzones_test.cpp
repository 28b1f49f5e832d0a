#include "platform/ical/icsbuiltinzones.h"
#include "platform/ical/icsdocument.h"
#include "support/civildate.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace brisvel;
using brisvel::core::Calendar;
using brisvel::platform::IcsBuiltinZones;
using brisvel::platform::IcsDocument;
using brisvel::platform::IcsOccurrence;
using brisvel::test::utcDate;

namespace {

// What one document gives for a week: starts and ends of its occurrences, in seconds.
std::vector<std::pair<double, double>> weekOf(const std::string& text, const Calendar& local) {
    std::string error;
    const auto document = IcsDocument::parse(text, error);
    std::vector<std::pair<double, double>> result;
    if (document == nullptr) {
        return result;
    }
    for (const IcsOccurrence& occurrence :
         document->occurrences(utcDate(2025, 3, 24), utcDate(2025, 3, 31), local)) {
        result.emplace_back(occurrence.start.unixSeconds(), occurrence.end.unixSeconds());
    }
    return result;
}

} // namespace

TEST(IcsBuiltinZonesTest, findGivesTheSystemsZonesByNameAndNothingForOthers) {
    for (const char* name : {"Europe/Madrid", "America/New_York", "US/Pacific", "Etc/GMT-5"}) {
        const icaltimezone* zone = IcsBuiltinZones::find(name);
        ASSERT_NE(zone, nullptr) << name;
        EXPECT_STREQ(icaltimezone_get_location(const_cast<icaltimezone*>(zone)), name);
        EXPECT_EQ(IcsBuiltinZones::find(name), zone) << name; // the same zone each time
    }
    EXPECT_EQ(IcsBuiltinZones::find("Nowhere/Atlantis"), nullptr);
    EXPECT_EQ(IcsBuiltinZones::find(""), nullptr);
}

// Documents are parsed and expanded on several threads at once, each naming zones the system knows only by an
// older name (libical adds each to its table when first asked for it), and give what one thread gives.
TEST(IcsBuiltinZonesTest, documentsReadOnSeveralThreadsGiveWhatOneThreadGives) {
    std::vector<std::string> zones = {"US/Eastern", "US/Central",      "US/Mountain",   "US/Alaska",
                                      "US/Hawaii",  "Canada/Atlantic", "Europe/Madrid", "Asia/Tokyo"};
    for (int hours = 1; hours <= 12; ++hours) {
        zones.push_back("Etc/GMT+" + std::to_string(hours));
        zones.push_back("Etc/GMT-" + std::to_string(hours));
    }
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 240; ++i) {
        const std::string& zone = zones[i % zones.size()];
        texts.push_back("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\nBEGIN:VEVENT\r\nUID:e" +
                        std::to_string(i) + "\r\nDTSTART;TZID=" + zone + ":2025031" + std::to_string(i % 10) +
                        "T090000\r\nDTEND;TZID=" + zone + ":2025031" + std::to_string(i % 10) +
                        "T100000\r\nRRULE:FREQ=DAILY;COUNT=" + std::to_string(10 + i % 20) +
                        "\r\nEXDATE;TZID=" + zone + ":20250326T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    constexpr std::size_t kThreads = 4;
    std::vector<std::vector<std::vector<std::pair<double, double>>>> found(kThreads);
    // The threads start parsing together, so that their first look-ups meet.
    std::atomic<std::size_t> ready{0};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&texts, &ready, &result = found[t]] {
            const Calendar local("Europe/Madrid", "es_ES");
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            for (const std::string& text : texts) {
                result.push_back(weekOf(text, local));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const Calendar local("Europe/Madrid", "es_ES");
    std::size_t occurrences = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto expected = weekOf(texts[i], local);
        occurrences += expected.size();
        for (std::size_t t = 0; t < kThreads; ++t) {
            EXPECT_EQ(found[t][i], expected) << texts[i];
        }
    }
    EXPECT_GT(occurrences, 500U);
}

// In a fresh process libical's zone table is empty: parsing a time fills it, and a zone looked up on another
// thread meanwhile must wait until it is full (libical publishes the table before filling it). Each try runs
// in a child forked from this process, whose table is empty when nothing before this test used libical (the
// test runner starts a process for each test).
TEST(IcsBuiltinZonesTest, aZoneLookedUpWhileAFreshProcessParsesItsFirstTimeIsFound) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\nBEGIN:VEVENT\r\nUID:u\r\n"
        "DTSTART:20250317T090000Z\r\nDTEND:20250317T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // Both threads wait for each other running, then the look-up starts after a delay that differs at each
    // try, so that some tries meet the table being filled.
    const auto parseWhileLookingUp = [&text](std::chrono::microseconds delay) {
        std::atomic<int> ready{0};
        const auto meet = [&ready] {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
        };
        bool found = false;
        std::thread lookingUp([&found, &meet, delay] {
            meet();
            for (const auto until = std::chrono::steady_clock::now() + delay;
                 std::chrono::steady_clock::now() < until;) {
            }
            found = IcsBuiltinZones::find("Pacific/Auckland") != nullptr;
        });
        meet();
        std::string error;
        const bool parsed = IcsDocument::parse(text, error) != nullptr;
        lookingUp.join();
        // A look-up that meets the table half full adds the zone itself, beside the filling: then a zone is
        // there twice, or an entry is lost.
        std::set<std::string> locations;
        icalarray* zones = icaltimezone_get_builtin_timezones();
        for (std::size_t i = 0; i < zones->num_elements; ++i) {
            const char* location =
                icaltimezone_get_location(static_cast<icaltimezone*>(icalarray_element_at(zones, i)));
            if (location == nullptr || !locations.insert(location).second) {
                std::exit(2);
            }
        }
        std::exit(parsed && found ? 0 : 1);
    };
    for (int attempt = 0; attempt < 40; ++attempt) {
        EXPECT_EXIT(parseWhileLookingUp(std::chrono::microseconds(300 + attempt * 15)),
                    ::testing::ExitedWithCode(0), "")
            << "attempt " << attempt;
    }
}

// Next occurrence of a repeat rule, side by side with libical's recurrence iterator computing the
// next instance of the equivalent RRULE from the same instant in the same zone.
#include "core/models/repeatrule.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <libical/ical.h>
#include <set>
#include <stdexcept>

using namespace brisvel::core;
using F = RepeatRule::Frequency;

namespace {

// Both sides take their zone from this one name; with different zones the wall times would fall on
// different instants and checkAgreement would throw.
constexpr const char* kZone = "Europe/Madrid";
constexpr std::size_t kInstants = 64;

// One rule written twice, once for each side. The two members must change together, since
// checkAgreement compares their results before anything is timed.
struct Scenario {
    RepeatRule rule;
    const char* rrule;
};

// The pairs show how the arguments map: weekdays {2, 4, 6} stand for MO,WE,FR, so 1 is Sunday, and
// the monthly -1, 6 is BYDAY=-1FR, the last Friday. In the yearly rule, 15 is the day of the month
// and the final 3 is March.
Scenario scenario(F frequency) {
    switch (frequency) {
    case F::hourly:
        return {RepeatRule(F::hourly, 1, 0, 15, {}, 1, false, 0, 1, 1),
                "FREQ=HOURLY;INTERVAL=1;BYMINUTE=15;BYSECOND=0"};
    case F::daily:
        return {RepeatRule(F::daily, 1, 9, 0, {}, 1, false, 0, 1, 1),
                "FREQ=DAILY;INTERVAL=1;BYHOUR=9;BYMINUTE=0;BYSECOND=0"};
    case F::weekly:
        return {RepeatRule(F::weekly, 1, 8, 0, {2, 4, 6}, 1, false, 0, 1, 1),
                "FREQ=WEEKLY;INTERVAL=1;WKST=MO;BYDAY=MO,WE,FR;BYHOUR=8;BYMINUTE=0;BYSECOND=0"};
    case F::monthly:
        return {RepeatRule(F::monthly, 1, 9, 0, {}, 1, false, -1, 6, 1),
                "FREQ=MONTHLY;INTERVAL=1;BYDAY=-1FR;BYHOUR=9;BYMINUTE=0;BYSECOND=0"};
    case F::yearly:
        return {RepeatRule(F::yearly, 1, 9, 0, {}, 15, false, 0, 1, 3),
                "FREQ=YEARLY;INTERVAL=1;BYMONTH=3;BYMONTHDAY=15;BYHOUR=9;BYMINUTE=0;BYSECOND=0"};
    }
    // Reached when a number cast to F matches no case above, for example after widening the
    // benchmarks' range.
    throw std::logic_error("frequency");
}

// The instant one second after `after`, as a wall time in the zone: the first instance strictly later
// than `after` is the first instance at or after this start.
icaltimetype searchStart(Date after, icaltimezone* zone) {
    icaltimezone* utc = icaltimezone_get_utc_timezone();
    // The cast drops any fraction before the second is added, so 1000.9 gives 1001: still later
    // than `after`, with no whole second skipped.
    icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(after.unixSeconds()) + 1, 0, utc);
    icaltimezone_convert_time(&t, utc, zone);
    // Attaches the zone without shifting the fields, which the conversion above has already moved
    // to local time.
    return icaltime_set_timezone(&t, zone);
}

// The series starts at the rule's wall time on Monday 1 January 2024, before every instant.
icaltimetype seriesStart(const RepeatRule& rule, icaltimezone* zone) {
    // The text has no Z, so it parses as a floating time; the zone is attached last, once hour and
    // minute are set.
    icaltimetype start = icaltime_from_string("20240101T000000");
    start.hour = static_cast<int>(rule.hour);
    start.minute = static_cast<int>(rule.minute);
    return icaltime_set_timezone(&start, zone);
}

// Instants spread over two years, so neither side benefits from a repeated input.
std::array<Date, kInstants> instants() {
    std::array<Date, kInstants> out{};
    for (std::size_t i = 0; i < kInstants; ++i) {
        // Starts at 1 January 2025 UTC. The step of 11.37 days moves the time of day by 8 h 52 min
        // 48 s, and the second term adds up to 22,998 s. The last instant, i = 63, falls about 716
        // days after the first.
        out[i] = Date::fromUnix(1735689600.0 + static_cast<double>(i) * 11.37 * 86400.0 +
                                static_cast<double>(i % 7) * 3833.0);
    }
    return out;
}

void ours(benchmark::State& state) {
    const auto frequency = static_cast<F>(state.range(0));
    const auto s = scenario(frequency);
    const Calendar calendar(kZone, "es_ES", 2);
    const auto afters = instants();
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps after 64 calls, so any number of iterations stays inside the array.
        auto next = s.rule.nextOccurrence(afters[i++ % kInstants], calendar);
        benchmark::DoNotOptimize(next);
    }
    state.SetLabel(std::string(toRaw(frequency)));
}

void libical(benchmark::State& state) {
    const auto frequency = static_cast<F>(state.range(0));
    const auto s = scenario(frequency);
    icaltimezone* zone = icaltimezone_get_builtin_timezone(kZone);
    const icalrecurrencetype recurrence = icalrecurrencetype_from_string(s.rrule);
    const icaltimetype dtstart = seriesStart(s.rule, zone);
    const auto afters = instants();
    std::array<icaltimetype, kInstants> starts{};
    // The start times are converted before the timed loop, so that work is not charged to libical.
    for (std::size_t k = 0; k < kInstants; ++k) {
        starts[k] = searchStart(afters[k], zone);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // Each iteration creates and frees its own iterator, so both costs are part of the
        // measured time.
        icalrecur_iterator* it = icalrecur_iterator_new(recurrence, dtstart);
        // Must come before the first next call. libical does not support this jump for rules with
        // COUNT, so the scenarios have to stay without one.
        icalrecur_iterator_set_start(it, starts[i++ % kInstants]);
        icaltimetype next = icalrecur_iterator_next(it);
        benchmark::DoNotOptimize(next);
        icalrecur_iterator_free(it);
    }
    state.SetLabel(std::string(toRaw(frequency)));
}

// Both sides must agree, or the comparison means nothing.
void checkAgreement() {
    icaltimezone* zone = icaltimezone_get_builtin_timezone(kZone);
    const Calendar calendar(kZone, "es_ES", 2);
    for (const auto frequency : RepeatRule::allFrequencies) {
        const auto s = scenario(frequency);
        const icalrecurrencetype recurrence = icalrecurrencetype_from_string(s.rrule);
        const icaltimetype dtstart = seriesStart(s.rule, zone);
        for (const Date after : instants()) {
            icalrecur_iterator* it = icalrecur_iterator_new(recurrence, dtstart);
            icalrecur_iterator_set_start(it, searchStart(after, zone));
            const icaltimetype next = icalrecur_iterator_next(it);
            // Freed before the comparison, which may throw; `next` is a value and outlives the
            // iterator.
            icalrecur_iterator_free(it);
            const auto mine = s.rule.nextOccurrence(after, calendar);
            const auto theirs = static_cast<double>(icaltime_as_timet_with_zone(next, zone));
            // An empty result counts as disagreement and is tested first, so the dereference is
            // never reached without a value. The comparison is exact, to the second and below.
            if (!mine || mine->unixSeconds() != theirs) {
                throw std::runtime_error(std::string("disagreement for ") + std::string(toRaw(frequency)));
            }
        }
    }
}

} // namespace

// Both ends of the range are included, giving the five values cast to F; the two benchmarks need
// the same range to be comparable.
BENCHMARK(ours)->DenseRange(0, 4)->Name("RepeatRule_nextOccurrence");
BENCHMARK(libical)->DenseRange(0, 4)->Name("libical_nextInstance");

int main(int argc, char** argv) {
    // Runs before any timing, whatever filter is given. An exception here is not caught, so a
    // disagreement ends the program without figures.
    checkAgreement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// How late the local alarm service rings: 200 alarms due at known instants of the real clock (two at
// each instant, 40 ms apart), each timed from its fire date to the update that reports it ringing.
// The service is given room for 128 alarms, so the first 128 are scheduled ahead and each one that rings is
// stopped (as its user would) and replaced by the next, as the alarm window and the sync would do.
// Reports the median and the worst lateness in milliseconds; the goal is a worst case under 250 ms.
#include "platform/alarms/localalarmservice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

using brisvel::core::Date;
using brisvel::core::SystemClock;
using brisvel::core::Uuid;
using namespace brisvel::platform;

namespace {

constexpr int kAlarms = 200;
constexpr double kStep = 0.040;   // seconds between instants
constexpr double kLeadTime = 6.0; // from the start of scheduling to the first instant

AlarmConfiguration configurationAt(Date fireDate) {
    AlarmConfiguration configuration;
    configuration.fireDate = fireDate;
    configuration.title = QStringLiteral("Alarma de prueba");
    return configuration;
}

// Schedules the alarms [from, to) of the list; false when the service refuses one.
QCoro::Task<bool> scheduleRange(LocalAlarmService* service, const std::vector<std::pair<Uuid, Date>>* alarms,
                                std::size_t from, std::size_t to) {
    bool ok = true;
    for (std::size_t i = from; i < to && i < alarms->size(); ++i) {
        ok =
            (co_await service->schedule((*alarms)[i].first, configurationAt((*alarms)[i].second))).ok() && ok;
    }
    co_return ok;
}

void ringingLatency(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir folder;
        const SystemClock clock;
        LocalAlarmService service(folder.path(), clock, nullptr);
        QCoreApplication::processEvents();

        const Date first = clock.now().adding(kLeadTime);
        std::vector<std::pair<Uuid, Date>> alarms;
        std::map<Uuid, Date> fireDates;
        for (int i = 0; i < kAlarms; ++i) {
            alarms.emplace_back(Uuid::random(), first.adding(kStep * (i / 2)));
            fireDates.emplace(alarms.back());
        }
        constexpr int kRoom = 128;
        service.setCapacity(kRoom);
        const auto ahead = static_cast<std::size_t>(kRoom);
        bool scheduled = QCoro::waitFor(scheduleRange(&service, &alarms, 0, ahead));
        if (!scheduled || clock.now() >= first) {
            state.SkipWithError("scheduling failed or took longer than the lead time");
            return;
        }

        std::map<Uuid, double> lateness;
        std::size_t next = ahead;
        QObject::connect(&service, &AlarmService::alarmsUpdated, [&](const QList<Alarm>& list) {
            const Date now = clock.now();
            for (const Alarm& alarm : list) {
                if (alarm.state != AlarmState::alerting || lateness.count(alarm.id)) {
                    continue;
                }
                lateness[alarm.id] = now.secondsSince(fireDates.at(alarm.id)) * 1000.0;
                // Answered from the event loop, not from inside the update.
                QMetaObject::invokeMethod(
                    &service,
                    [&, id = alarm.id] {
                        service.stop(id);
                        const std::size_t from = next++;
                        scheduled =
                            QCoro::waitFor(scheduleRange(&service, &alarms, from, from + 1)) && scheduled;
                    },
                    Qt::QueuedConnection);
            }
        });
        // The loop sleeps between events, as the app's does: no busy waiting that would flatter the figures.
        QEventLoop loop;
        QObject::connect(&service, &AlarmService::alarmsUpdated, &loop, [&] {
            if (lateness.size() == alarms.size()) {
                loop.quit();
            }
        });
        QTimer::singleShot(static_cast<int>((kLeadTime + kStep * kAlarms + 10.0) * 1000.0), &loop,
                           &QEventLoop::quit);
        loop.exec();
        if (!scheduled || lateness.size() < alarms.size()) {
            state.SkipWithError("not every alarm was scheduled and rang");
            return;
        }
        std::vector<double> values;
        for (const auto& [id, ms] : lateness) {
            values.push_back(ms);
        }
        std::sort(values.begin(), values.end());
        if (values.front() < 0.0) {
            state.SkipWithError("an alarm rang before its time");
            return;
        }
        const double median = (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2.0;
        state.counters["median_ms"] = median;
        state.counters["worst_ms"] = values.back();
        state.counters["earliest_ms"] = values.front();
        state.counters["goal_met"] = values.back() < 250.0 ? 1.0 : 0.0;
    }
}

} // namespace

BENCHMARK(ringingLatency)->Iterations(1)->Unit(benchmark::kSecond)->Name("LocalAlarmService_ringingLatency");

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

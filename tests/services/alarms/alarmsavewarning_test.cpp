// Telling the user that the alarms cannot be saved: once per failure, over the alarm service itself
// with a writer that fails like a full disk.
#include "core/foundation/clock.h"
#include "platform/alarms/localalarmservice.h"
#include "platform/stores/atomicfile.h"
#include "services/alarms/alarmsavewarning.h"
#include "support/eventloop.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <utility>

using brisvel::core::Date;
using brisvel::core::FixedClock;
using brisvel::core::Uuid;
using brisvel::platform::AlarmConfiguration;
using brisvel::platform::AtomicFile;
using brisvel::platform::Failure;
using brisvel::platform::LocalAlarmService;
using brisvel::platform::Result;
using brisvel::services::AlarmSaveWarning;
using brisvel::testing::drainEvents;
using brisvel::testing::RecordingLogger;
using brisvel::testing::runTask;

namespace {

const Date kStart{700'000'000.0};

class AlarmSaveWarningTest : public ::testing::Test {
protected:
    AlarmSaveWarningTest() : service(dir.path(), clock, nullptr, &logger) {
        drainEvents();
        // A full disk while `diskFull`; the retry timer is left at its 30 s, so only flushes and changes
        // write here.
        service.setWriteFunction([this](const QString& path, const QByteArray& bytes) -> Result<void> {
            if (diskFull) {
                return Failure{QStringLiteral("No queda espacio en el dispositivo")};
            }
            return AtomicFile::write(path, bytes);
        });
    }

    // A change of the alarms, written at once.
    bool scheduleAndWrite() {
        AlarmConfiguration configuration;
        configuration.fireDate = kStart.adding(3600);
        configuration.title = QStringLiteral("Regar las plantas");
        EXPECT_TRUE(runTask(service.schedule(Uuid::random(), std::move(configuration))));
        return static_cast<bool>(service.flush());
    }

    QTemporaryDir dir;
    FixedClock clock{kStart};
    RecordingLogger logger{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
    std::atomic<bool> diskFull = false; // read by the writer's thread
    LocalAlarmService service;
    QStringList notices; // "title|body" of every notification posted
    AlarmSaveWarning warning{service, [this](const QString& title, const QString& body) {
                                 notices.append(title + QLatin1Char('|') + body);
                             }};
};

} // namespace

TEST_F(AlarmSaveWarningTest, eachFailureIsToldOnceAndLastsUntilAWriteSucceeds) {
    QSignalSpy changes(&warning, &AlarmSaveWarning::failingChanged);
    ASSERT_TRUE(scheduleAndWrite());
    EXPECT_FALSE(warning.failing());
    EXPECT_TRUE(notices.isEmpty());

    // The disk fills: one notification however many changes and retries fail meanwhile.
    diskFull = true;
    EXPECT_FALSE(scheduleAndWrite());
    EXPECT_TRUE(warning.failing());
    EXPECT_FALSE(scheduleAndWrite());
    EXPECT_FALSE(service.flush());
    EXPECT_FALSE(scheduleAndWrite());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(
        notices.first(),
        QStringLiteral("No se pueden guardar las alarmas|Las alarmas siguen sonando mientras la app esté "
                       "abierta, pero no se pudieron guardar en el disco. Se volverá a intentar."));
    EXPECT_TRUE(warning.failing());
    EXPECT_EQ(changes.count(), 1);

    // Room again: the next write ends the failure, silently.
    diskFull = false;
    EXPECT_TRUE(scheduleAndWrite());
    EXPECT_FALSE(warning.failing());
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(changes.count(), 2);

    // A later failure is a new one: told again, once.
    diskFull = true;
    EXPECT_FALSE(scheduleAndWrite());
    EXPECT_FALSE(scheduleAndWrite());
    EXPECT_TRUE(warning.failing());
    EXPECT_EQ(notices.size(), 2);
    EXPECT_EQ(warning.notices(), 2);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(AlarmSaveWarningTest, aFailureBeforeTheWarningExistedIsToldAtOnce) {
    diskFull = true;
    EXPECT_FALSE(scheduleAndWrite());
    QStringList late;
    const AlarmSaveWarning second(service,
                                  [&late](const QString& title, const QString&) { late.append(title); });
    EXPECT_TRUE(second.failing());
    EXPECT_EQ(late, QStringList{QStringLiteral("No se pueden guardar las alarmas")});
}

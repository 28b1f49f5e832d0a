#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/models/reminder.h"
#include "core/models/reminderarray.h"
#include "services/stores/reminderfileread.h"
#include "services/stores/reminderstore.h"
#include "support/civildate.h"
#include "support/countingsyncrequester.h"
#include "support/recordinglogger.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace brisvel::testing {

// A reminder store over a file in a temporary folder, with a fixed clock (Monday 10 March 2025,
// 9:00 UTC), the UTC calendar, adjustable follow-up settings, and counted sync requests.
class ReminderStoreTest : public ::testing::Test {
protected:
    static constexpr const char* kSentinel = "not written since";

    QString folder() const { return m_dir.path() + QStringLiteral("/data"); }
    QString path() const { return folder() + QStringLiteral("/reminders.json"); }

    std::unique_ptr<services::ReminderStore>
    makeStore(std::function<services::ReminderFileRead()> readAhead = nullptr) {
        QDir().mkpath(folder());
        auto store = std::make_unique<services::ReminderStore>(services::ReminderStore::Dependencies{
            .filePath = path(),
            .logger = m_logger,
            .time = m_time,
            .followUp = [this] { return m_followUp; },
            .sync = &m_sync,
            .readAhead = std::move(readAhead),
        });
        m_stores.append(store.get());
        return store;
    }
    // Writes every live store's pending change now: the file helpers below see what the stores saved.
    void flushStores() const {
        for (const QPointer<services::ReminderStore>& store : m_stores) {
            if (store) {
                store->flush();
            }
        }
    }

    static core::Calendar calendar() { return core::Calendar("UTC", "es_ES", 2); }
    static core::Date at(int day, int hour, int minute = 0, int second = 0) {
        return test::utcDate(2025, 3, day, hour, minute, second);
    }

    // "r0", "r1"... (built by appending: GCC 12 at -O3 warns falsely on "r" + std::to_string(i)).
    template <class Integer> static std::string numbered(Integer i) {
        std::string name = "r";
        name += std::to_string(i);
        return name;
    }

    static core::Reminder reminder(const std::string& title, core::Date due) {
        core::Reminder made;
        made.id = core::Uuid::random();
        made.title = title;
        made.dueDate = due;
        made.createdAt = at(1, 8);
        return made;
    }

    QByteArray fileBytes() const {
        flushStores();
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) const {
        flushStores();
        QDir().mkpath(folder());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Marks the file so that a test can tell whether the next operation saves.
    void markFile() const { writeFile(kSentinel); }
    bool savedSinceMark() const { return fileBytes() != kSentinel; }
    // The list the file holds now.
    std::vector<core::Reminder> fileReminders() const {
        const QByteArray bytes = fileBytes();
        auto decoded = core::decodeReminderArray(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), m_clock.now());
        EXPECT_TRUE(decoded.succeeded()) << decoded.firstErrorDescription();
        return decoded.reminders;
    }

    QTemporaryDir m_dir;
    QList<QPointer<services::ReminderStore>> m_stores;
    core::FixedClock m_clock{at(10, 9)};
    core::FixedCalendarContext m_time{m_clock, calendar()};
    core::FollowUpSettings m_followUp;
    CountingSyncRequester m_sync;
    std::shared_ptr<RecordingLogger> m_logger =
        std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
};

} // namespace brisvel::testing

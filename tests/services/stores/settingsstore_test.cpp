/*
 * Checks that the settings store decodes one JSON value from the user defaults, falls back to
 * defaults when it cannot, and saves changes back. Most tests run over an in-memory defaults
 * object and compare three effects of a change: bytes written, change signals and sync requests.
 * `update` is expected to produce the first two for a real change and the third only for some
 * fields, while `setStored` only signals. The last test uses a real file in a temporary folder,
 * where each case writes a good file, damages it, changes one setting and reopens it.
 */
#include "core/foundation/json.h"
#include "platform/stores/settingsuserdefaults.h"
#include "services/stores/settingsstore.h"
#include "support/countingsyncrequester.h"
#include "support/fakeuserdefaults.h"
#include "support/recordinglogger.h"
#include "support/signalcounter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brisvel;
using namespace brisvel::testing;
using core::AppSettings;
using core::TimeAmount;
using services::SettingsStore;

namespace settingsstore_test {

namespace {
const QString kKey = QStringLiteral("appSettings.v1");
constexpr auto kMinute = TimeAmount::Unit::minute;
constexpr auto kHour = TimeAmount::Unit::hour;

// Decodes the saved bytes without going through a store, so comparing the result with `stored()`
// shows what was written and not just what is in memory.
AppSettings storedIn(const FakeUserDefaults& defaults) {
    const auto data = defaults.data(kKey);
    EXPECT_TRUE(data);
    return AppSettings::fromJson(core::json::Json::parse(data->toStdString()));
}
} // namespace

class SettingsStoreTest : public ::testing::Test {
protected:
    // Each call builds a fresh store over the same defaults, so a test must put its bytes in place
    // before calling it.
    std::unique_ptr<SettingsStore> makeStore() { return std::make_unique<SettingsStore>(m_defaults, m_sync); }

    FakeUserDefaults m_defaults;
    CountingSyncRequester m_sync;
};

TEST_F(SettingsStoreTest, missingOrUndecodableSettingsGiveTheDefaultsAndWriteNothing) {
    EXPECT_EQ(makeStore()->stored(), AppSettings::defaults());
    // Three ways to have no usable settings: text that is not JSON, valid JSON that is an array
    // instead of an object, and no bytes at all.
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray("[1,2]"), QByteArray()}) {
        m_defaults.setData(kKey, bad);
        // Taken after `setData`, so that a difference can only come from the store.
        const int writes = m_defaults.writes();
        EXPECT_EQ(makeStore()->stored(), AppSettings::defaults()) << bad.constData();
        EXPECT_EQ(m_defaults.writes(), writes);
        EXPECT_EQ(m_defaults.data(kKey), bad); // the old bytes stay until a change is saved
    }
    // A value of the wrong type counts as undecodable too: with "not json" and "[1,2]" it makes
    // the three reports expected below, while the missing value and the empty bytes add none.
    m_defaults.setRaw(kKey, QStringLiteral("text, not data"));
    EXPECT_EQ(makeStore()->stored(), AppSettings::defaults());
    // Bytes that do not decode are reported, so that the file keeps a copy of them; no bytes are not.
    EXPECT_EQ(m_defaults.undecodableKeys(), QStringList(3, kKey));
}

TEST_F(SettingsStoreTest, storedSettingsAreReadBackWithTolerantDecoding) {
    // The string "yes" is not a JSON boolean, yet it must neither spoil the keys beside it nor
    // turn the setting off. The keys left out must not make the decoding fail either.
    m_defaults.setData(kKey,
                       R"({"sound":"marimba","ignoresSilentMode":"yes","completionAnimation":"stars"})");
    const auto store = makeStore();
    EXPECT_EQ(store->stored().sound, core::AlarmSound::marimba);
    EXPECT_TRUE(store->stored().ignoresSilentMode);
    EXPECT_EQ(store->stored().completionAnimation, core::CompletionAnimation::stars);
}

TEST_F(SettingsStoreTest, updateWithAnEqualValueDoesNothing) {
    const auto store = makeStore();
    SignalCounter changes(store.get(), &SettingsStore::storedChanged);
    // An equal value has to be recognised before anything is saved, signalled or requested, so all
    // three counters stay at zero.
    store->update(store->stored());
    EXPECT_EQ(m_defaults.writes(), 0);
    EXPECT_EQ(m_sync.requests(), 0);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SettingsStoreTest, updateNormalisesTheSnoozeChoices) {
    struct Case {
        const char* name;
        std::vector<TimeAmount> options;
        TimeAmount defaultSnooze;
        std::vector<TimeAmount> storedOptions;
        TimeAmount storedDefault;
    };
    // The rule behind the expected values: a default that is not offered becomes the shortest
    // option, not the first. Of 30, 5 and 60 minutes that is 5. On a tie the earlier option wins
    // with its own unit, so 60 minutes beats 1 hour when it is listed first. In the last case 60
    // minutes is offered in second place and must not turn into the equally long hour before it.
    const Case cases[] = {
        {"empty options", {}, {10, kMinute}, {{10, kMinute}}, {10, kMinute}},
        {"default not offered",
         {{30, kMinute}, {5, kMinute}, {1, kHour}},
         {10, kMinute},
         {{30, kMinute}, {5, kMinute}, {1, kHour}},
         {5, kMinute}},
        {"equal lengths keep their order",
         {{60, kMinute}, {1, kHour}},
         {2, kHour},
         {{60, kMinute}, {1, kHour}},
         {60, kMinute}},
        {"offered default stays",
         {{1, kHour}, {60, kMinute}},
         {60, kMinute},
         {{1, kHour}, {60, kMinute}},
         {60, kMinute}},
    };
    for (const Case& c : cases) {
        FakeUserDefaults defaults;
        CountingSyncRequester sync;
        SettingsStore store(defaults, sync);
        AppSettings next = store.stored();
        next.snoozeOptions = c.options;
        next.defaultSnooze = c.defaultSnooze;
        store.update(next);
        EXPECT_EQ(store.stored().snoozeOptions, c.storedOptions) << c.name;
        EXPECT_EQ(store.stored().defaultSnooze, c.storedDefault) << c.name;
        // The options and the default must be normalised before saving, or the file would hold the
        // unadjusted choice while memory holds the adjusted one.
        EXPECT_EQ(storedIn(defaults), store.stored()) << c.name;
    }
}

TEST_F(SettingsStoreTest, updateAsksForASyncOnlyForAlarmRelevantChanges) {
    struct Case {
        const char* name;
        std::function<void(AppSettings&)> change;
        bool syncs;
    };
    // Each change must give a value other than the one the store starts with. If a default is ever
    // altered to match a case, `update` sees equal settings and the case fails with no signal.
    const Case cases[] = {
        {"sound", [](AppSettings& s) { s.sound = core::AlarmSound::pulse; }, true},
        {"stop action", [](AppSettings& s) { s.stopAction = core::AlarmAction::none; }, true},
        {"secondary action", [](AppSettings& s) { s.secondaryAction = core::AlarmAction::snooze; }, true},
        {"default snooze",
         [](AppSettings& s) {
             // Must be one of the default snooze options: otherwise `update` would replace it and
             // the stored settings would no longer equal `next`.
             s.defaultSnooze = {15, kMinute};
         },
         true},
        {"silent mode", [](AppSettings& s) { s.ignoresSilentMode = false; }, true},
        {"follow-up count", [](AppSettings& s) { s.followUp.count = 3; }, true},
        {"follow-up interval unit", [](AppSettings& s) { s.followUp.interval.unit = kHour; }, true},
        {"calendar order",
         [](AppSettings& s) {
             // The same two calendars as in the starting settings, reversed: order alone counts as
             // a change and asks for a sync.
             s.calendarAlarms.calendarIDs = {"b", "a"};
         },
         true},
        {"calendar lead", [](AppSettings& s) { s.calendarAlarms.leadMinutes = 10; }, true},
        {"animation", [](AppSettings& s) { s.completionAnimation = core::CompletionAnimation::hearts; },
         false},
        {"assistant", [](AppSettings& s) { s.assistant.correctsDictation = true; }, false},
        {"swipe",
         [](AppSettings& s) { s.swipeCompleteDirection = core::SwipeCompleteDirection::leftToRight; }, false},
        {"checklist auto-save", [](AppSettings& s) { s.autoSavesChecklist = true; }, false},
    };
    for (const Case& c : cases) {
        FakeUserDefaults defaults;
        CountingSyncRequester sync;
        // The starting settings go into the defaults before the store exists, so the store begins
        // with calendars a, b and preparing them adds nothing to the signal or sync counts.
        AppSettings start = AppSettings::defaults();
        start.calendarAlarms.calendarIDs = {"a", "b"};
        defaults.setData(kKey, QByteArray::fromStdString(core::json::write(start.toJson())));
        SettingsStore store(defaults, sync);
        SignalCounter changes(&store, &SettingsStore::storedChanged);
        AppSettings next = store.stored();
        c.change(next);
        store.update(next);
        EXPECT_EQ(store.stored(), next) << c.name;
        EXPECT_EQ(storedIn(defaults), next) << c.name;
        EXPECT_EQ(changes.count(), 1) << c.name;
        // The signal and the save happen in every case; only the sync depends on the field.
        EXPECT_EQ(sync.requests(), c.syncs ? 1 : 0) << c.name;
    }
}

TEST_F(SettingsStoreTest, settingStoredDirectlyNotifiesOnChangeButNeitherSavesNorSyncs) {
    const auto store = makeStore();
    SignalCounter changes(store.get(), &SettingsStore::storedChanged);
    AppSettings next = store->stored();
    store->setStored(next);
    EXPECT_EQ(changes.take(), 0);
    // Sound is a field for which `update` does request a sync, so the zero below comes from the
    // method used and not from the field.
    next.sound = core::AlarmSound::silent;
    store->setStored(next);
    EXPECT_EQ(changes.take(), 1);
    EXPECT_EQ(m_defaults.writes(), 0);
    EXPECT_EQ(m_sync.requests(), 0);
}

// Through the real settings file: a file damaged in a way QSettings does not report (random bytes, a
// file cut short, settings JSON that does not parse) is copied aside, logged once, and at the first
// change replaced by what still decodes plus the change.
TEST(SettingsStoreFile, damagedFile_firstChangeKeepsACopyAndTheOtherSettings) {
    // These two values share the file with the settings and show how much of the rest survives
    // each kind of damage.
    const QString heightKey = QStringLiteral("reminderActionSheet.contentHeight");
    const QString ringsKey = QStringLiteral("calendarEventRings.v1");
    const auto readFile = [](const QString& path) {
        QFile in(path);
        // A file that cannot be opened gives a marker, so it is not mistaken for an empty one.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
    };
    // Whether a value survives depends on where the damage lies. The cut keeps 30 characters from
    // the start of the rings key; 22 of them are the key and its equals sign, so 8 characters of
    // its value remain. The settings stand before the cut and are kept, the height is lost.
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage;
        bool keepsSound;
        bool keepsHeight;
    } cases[] = {
        {"random bytes",
         [](const QByteArray&) {
             // A fixed seed gives the same bytes in every run, so a failure can be repeated.
             QRandomGenerator random(7);
             QByteArray bytes(512, '\0');
             for (char& byte : bytes) {
                 byte = static_cast<char>(random.generate());
             }
             return bytes;
         },
         false, false},
        {"cut off inside the second value",
         [](const QByteArray& good) { return good.left(good.indexOf("calendarEventRings.v1=") + 30); }, true,
         false},
        {"settings JSON that does not parse",
         [](const QByteArray& good) {
             QByteArray bad = good;
             // Dropping the quotes around the word breaks the JSON but leaves the line readable as
             // a file entry, so only the settings are lost and the height stays.
             return bad.replace(R"(\"sound\":\"marimba\")", R"(\"sound\":marimba)");
         },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.conf"));
        const core::SystemClock clock;
        CountingSyncRequester sync;
        {
            // The block ends the store and its defaults before the file is read raw and
            // overwritten; an object still alive could write over the damage.
            platform::SettingsUserDefaults defaults(path, clock);
            SettingsStore store(defaults, sync);
            AppSettings settings = store.stored();
            settings.sound = core::AlarmSound::marimba;
            store.update(settings);
            defaults.setData(ringsKey, R"({"current":{},"acknowledged":{}})");
            defaults.setNumber(heightKey, 412.5);
        }
        const QByteArray good = readFile(path);
        // The JSON case searches for exactly this escaped text. Should the file's format change,
        // the test stops here instead of continuing with damage that was never done.
        ASSERT_TRUE(good.contains(R"(\"sound\":\"marimba\")")) << good.constData();
        const QByteArray damaged = c.damage(good);
        ASSERT_NE(damaged, good);
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(damaged);
        }

        RecordingLogger logger(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
        {
            // Both objects are built anew, so the damaged file is read from disk and not from
            // earlier memory.
            platform::SettingsUserDefaults defaults(path, clock, &logger);
            SettingsStore store(defaults, sync);
            EXPECT_EQ(readFile(path), damaged); // nothing is written before a change
            AppSettings settings = store.stored();
            // Changes a different field from the one checked for survival, so a kept sound must
            // come from the damaged file.
            settings.completionAnimation = core::CompletionAnimation::stars;
            store.update(settings);
        }
        const QStringList copies =
            QDir(dir.path()).entryList({QStringLiteral("defaults.corrupt-*.conf")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1);
        // The copy has to match byte for byte, including what could not be decoded.
        EXPECT_EQ(readFile(dir.filePath(copies.front())), damaged);
        ASSERT_EQ(logger.messages().size(), 1);
        EXPECT_TRUE(logger.messages().front().startsWith(QStringLiteral("No se pudo leer la configuración")));

        // A separate logger and a third opening show that the rewritten file reads without
        // complaint and does not cause a second copy.
        RecordingLogger reopenLogger(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
        platform::SettingsUserDefaults reopened(path, clock, &reopenLogger);
        const SettingsStore store(reopened, sync);
        EXPECT_EQ(store.stored().completionAnimation, core::CompletionAnimation::stars);
        // Comparing with the flag checks loss as well as survival: where `keepsSound` is false,
        // the sound must no longer be marimba. This needs a value that differs from the default.
        EXPECT_EQ(store.stored().sound == core::AlarmSound::marimba, c.keepsSound);
        EXPECT_EQ(reopened.number(heightKey) == 412.5, c.keepsHeight);
        EXPECT_TRUE(reopenLogger.messages().isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("defaults.corrupt-*")}, QDir::Files).size(), 1);
    }
}

} // namespace settingsstore_test

// The reminders file: loading, saving, and what happens to a file that cannot be read or written.
#include "reminderstorefixture.h"
#include "support/eventloop.h"
#include "support/filemode.h"

#include <QFileInfo>
#include <QProcess>
#include <cmath>
#include <string>

using namespace brisvel;
using namespace brisvel::testing;
using core::Reminder;

namespace {
const QString kUnreadable =
    QStringLiteral("No se pudieron leer los recordatorios guardados (se respaldó el archivo).");
const QString kSaveFailed = QStringLiteral("No se pudieron guardar los recordatorios.");
} // namespace

TEST_F(ReminderStoreTest, firstStartWithoutFileIsEmptyAndWritesNothing) {
    auto store = makeStore();
    EXPECT_TRUE(store->reminders().empty());
    EXPECT_FALSE(store->lastError());
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_TRUE(m_logger->entries().isEmpty());
}

TEST_F(ReminderStoreTest, savedListIsCompactSortedPrivateJsonThatLoadsBackEqual) {
    Reminder first = reminder("Pagar/alquiler", at(10, 9, 30));
    first.note = "Transferencia";
    first.checklist = std::vector<core::ChecklistItem>{{core::Uuid::random(), "Recibo", true}};
    first.repeatRule = core::RepeatRule();
    Reminder second = reminder("Llamar a Ana", at(11, 18));
    second.scheduledAlarms = {
        {core::Uuid::random(), at(11, 18), "Llamar a Ana|snooze|snoozeOptions|10minute|bell|true|4"}};
    {
        auto store = makeStore();
        store->add(first);
        store->add(second);
        EXPECT_FALSE(store->lastError());
    }
    const QByteArray bytes = fileBytes();
    EXPECT_EQ(bytes, QByteArray::fromStdString(core::encodeReminderArray({first, second})));
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_TRUE(bytes.startsWith(R"([{"checklist":)")); // keys sorted
    EXPECT_TRUE(bytes.contains(R"(Pagar\/alquiler)"));
    EXPECT_EQ(fileMode(path()), 0600);

    auto reloaded = makeStore();
    EXPECT_EQ(reloaded->reminders(), (std::vector<Reminder>{first, second}));
    EXPECT_FALSE(reloaded->lastError());
}

TEST_F(ReminderStoreTest, unreadableFileIsBackedUpReportedAndReplacedOnlyByTheNextSave) {
    const std::string good = core::encodeReminderArray({reminder("Bien", at(10, 9))});
    const QByteArray cases[] = {
        "not json at all",
        "",
        R"({"id":"not a list"})",
        // The second record lacks its due date: the whole file counts as unreadable.
        QByteArray::fromStdString(good.substr(0, good.size() - 1)) +
            R"(,{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"Sin fecha"}])",
    };
    const auto seconds = static_cast<long long>(std::trunc(m_clock.now().unixSeconds()));
    const QString backup = folder() + QStringLiteral("/reminders.corrupt-%1.json").arg(seconds);
    for (const QByteArray& content : cases) {
        QFile::remove(backup);
        m_logger->clear();
        writeFile(content);
        auto store = makeStore();
        EXPECT_TRUE(store->reminders().empty()) << content.constData();
        EXPECT_EQ(store->lastError(), kUnreadable);
        ASSERT_EQ(m_logger->messages().size(), 1);
        EXPECT_TRUE(m_logger->messages().front().startsWith(QStringLiteral("Error al leer recordatorios: ")));
        EXPECT_FALSE(
            m_logger->messages().front().contains(QStringLiteral("Sin fecha"))); // no user text logged
        QFile copy(backup);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), content);
        EXPECT_EQ(fileMode(backup), 0600);
        EXPECT_EQ(fileBytes(), content); // untouched until a change is saved

        store->add(reminder("Nuevo", at(12, 10)));
        store->flush();
        EXPECT_FALSE(store->lastError());
        EXPECT_EQ(fileReminders().size(), 1u);
    }
}

TEST_F(ReminderStoreTest, backupTakesTheNextFreeNameWhenEarlierOnesAreTaken) {
    const auto seconds = static_cast<long long>(std::trunc(m_clock.now().unixSeconds()));
    const QString base = folder() + QStringLiteral("/reminders.corrupt-%1").arg(seconds);
    writeFile("garbage");
    QDir().mkpath(base + QStringLiteral(".json")); // a folder in the way
    QFile taken(base + QStringLiteral("-1.json"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("an older backup");
    taken.close();

    auto store = makeStore();
    QFile copy(base + QStringLiteral("-2.json"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "garbage");
    QFile older(base + QStringLiteral("-1.json"));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), "an older backup");
}

TEST_F(ReminderStoreTest, unreadableFileWithoutAnyBackupIsNeverOverwritten) {
    const auto seconds = static_cast<long long>(std::trunc(m_clock.now().unixSeconds()));
    QStringList blocked;
    for (int attempt = 0; attempt < services::ReminderStore::kBackupAttempts; ++attempt) {
        blocked << folder() + QStringLiteral("/reminders.corrupt-%1%2.json")
                                  .arg(seconds)
                                  .arg(attempt == 0 ? QString() : QStringLiteral("-%1").arg(attempt));
        QDir().mkpath(blocked.back());
    }
    writeFile("the only copy");
    auto store = makeStore();
    // No copy was made, and the banner does not claim one.
    EXPECT_EQ(
        store->lastError(),
        QStringLiteral("No se pudieron leer los recordatorios guardados (no se pudo respaldar el archivo)."));

    m_logger->clear();
    const Reminder added = reminder("Nuevo", at(12, 10));
    store->add(added);
    EXPECT_EQ(fileBytes(), "the only copy"); // after the write
    EXPECT_EQ(store->lastError(), kSaveFailed);
    EXPECT_EQ(store->reminders(), std::vector<Reminder>{added}); // the change stays in memory
    ASSERT_EQ(m_logger->messages().size(), 1);
    EXPECT_EQ(
        m_logger->messages().front(),
        QStringLiteral("Error al guardar recordatorios: no se pudo hacer una copia del archivo ilegible de "
                       "recordatorios, así que se conserva tal cual"));

    // Once a backup name is free, the next save makes the copy and then writes the list.
    QDir(blocked.back()).removeRecursively();
    store->toggleChecklistItem(added.id, core::Uuid::random());
    store->flush();
    EXPECT_FALSE(store->lastError());
    EXPECT_EQ(fileReminders(), std::vector<Reminder>{added});
    QFile copy(blocked.back());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "the only copy");
}

TEST_F(ReminderStoreTest, failedSaveSetsLastErrorAndTheNextSuccessfulSaveClearsIt) {
    auto store = makeStore();
    const Reminder first = reminder("Uno", at(10, 12));
    store->add(first);
    store->flush();
    ASSERT_FALSE(store->lastError());

    // The data folder turns into a plain file: nothing can be written below it.
    const QString moved = folder() + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(folder(), moved));
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const Reminder second = reminder("Dos", at(10, 13));
    store->add(second);
    // The failure reaches the user when the write ends, without anyone waiting for it.
    EXPECT_FALSE(store->lastError());
    ASSERT_TRUE(waitUntil([&] { return store->lastError().has_value(); }));
    EXPECT_EQ(store->lastError(), kSaveFailed);
    EXPECT_EQ(store->reminders().size(), 2u);
    EXPECT_EQ(m_logger->messages().size(), 1);
    EXPECT_EQ(m_sync.requests(), 2); // the sync is still requested

    ASSERT_TRUE(QFile::remove(folder()));
    ASSERT_TRUE(QDir().rename(moved, folder()));
    store->setNote(first.id, "  ahora sí  ");
    store->flush();
    EXPECT_FALSE(store->lastError());
    ASSERT_EQ(fileReminders().size(), 2u);
    EXPECT_EQ(fileReminders().front().note, "ahora sí");
}

TEST_F(ReminderStoreTest, aChangeIsWrittenFromTheEventLoopAndNothingPendingIsLostWhenTheStoreGoes) {
    auto store = makeStore();
    const Reminder first = reminder("Uno", at(10, 12));
    store->add(first);
    ASSERT_TRUE(waitUntil([&] { return !store->isSaving(); }));
    ASSERT_EQ(fileReminders(), std::vector<Reminder>{first});

    // A burst of changes: none is written on the caller's time; the event loop writes the last state.
    markFile();
    for (int i = 0; i < 20; ++i) {
        store->setNote(first.id, "nota " + std::to_string(i));
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kSentinel);
    file.close();
    EXPECT_TRUE(store->isSaving());
    ASSERT_TRUE(waitUntil([&] { return !store->isSaving(); }));
    EXPECT_EQ(fileReminders().front().note, "nota 19");
    EXPECT_EQ(fileMode(path()), 0600);

    // Changed and gone before the event loop ran: the store writes it as it goes.
    store->setNote(first.id, "la última");
    store.reset();
    EXPECT_EQ(fileReminders().front().note, "la última");
}

TEST_F(ReminderStoreTest, theFileIsTheWholeListAlsoWithRepeatedIds) {
    // Only changed reminders are encoded again: the file must still be the text of the whole list, also
    // when two reminders share an id (a hand-edited file, an add of an existing reminder).
    auto store = makeStore();
    Reminder one = reminder("Uno", at(10, 12));
    Reminder two = reminder("Dos", at(10, 13));
    store->importReminders({one, two});
    Reminder twin = one;
    twin.title = "Uno bis";
    store->add(twin);
    const auto expectFileIsList = [&](const char* step) {
        EXPECT_EQ(fileBytes(), QByteArray::fromStdString(core::encodeReminderArray(store->reminders())))
            << step;
    };
    expectFileIsList("add of a twin");
    store->setNote(one.id, "cambia el primero"); // the first with the id
    expectFileIsList("note");
    store->mutate(two.id, [](Reminder& reminder) { reminder.title = "Dos cambiado"; });
    expectFileIsList("mutate");
    store->applyScheduledAlarms({{two.id, {{core::Uuid::random(), at(10, 13), "firma"}}}});
    expectFileIsList("alarms");
    store->deleteReminders({one.id});
    expectFileIsList("delete of both twins");
    store->undo();
    expectFileIsList("undo");
    store->setReminders({two});
    store->snooze(two.id, 10, core::TimeAmount::Unit::minute, true);
    expectFileIsList("snooze");
}

// A reading made ahead (while the app starts) stands in for reading the file only while it is a
// successful reading of this very file as it still is; in every other case the store reads the file
// itself, so a changed file or a failure is met exactly as without it.
TEST_F(ReminderStoreTest, readAheadIsUsedOnlyWhileItDecodedTheFileAsItStillIs) {
    const Reminder onDisk = reminder("En el archivo", at(10, 9));
    const Reminder fromReading = reminder("De la lectura anticipada", at(10, 10));
    const auto readingOf = [this](const QString& filePath, std::vector<Reminder> reminders) {
        services::ReminderFileRead read = services::ReminderFileRead::read(filePath, m_clock.now());
        read.reminders = std::move(reminders); // tells which reading the store took
        return read;
    };

    struct Case {
        const char* name;
        std::function<services::ReminderFileRead()> readAhead;
        std::vector<Reminder> expected;
    };
    writeFile(QByteArray::fromStdString(core::encodeReminderArray({onDisk})));
    const services::ReminderFileRead current = readingOf(path(), {fromReading});
    ASSERT_EQ(current.outcome, services::ReminderFileRead::Outcome::decoded);
    services::ReminderFileRead otherPath = current;
    otherPath.path = path() + QStringLiteral(".other");
    services::ReminderFileRead failed = current;
    failed.outcome = services::ReminderFileRead::Outcome::failed;
    const Case cases[] = {
        {"current", [current] { return current; }, {fromReading}},
        {"another path", [otherPath] { return otherPath; }, {onDisk}},
        {"failed", [failed] { return failed; }, {onDisk}},
        {"empty", [] { return services::ReminderFileRead{}; }, {onDisk}},
    };
    for (const Case& c : cases) {
        auto store = makeStore(c.readAhead);
        EXPECT_EQ(store->reminders(), c.expected) << c.name;
        EXPECT_FALSE(store->lastError()) << c.name;
    }

    // The file written after the reading (another instance's last write at quit): the file wins.
    const services::ReminderFileRead stale = readingOf(path(), {fromReading});
    const Reminder newer = reminder("Escrito después", at(10, 11));
    writeFile(QByteArray::fromStdString(core::encodeReminderArray({onDisk, newer})));
    auto store = makeStore([stale] { return stale; });
    EXPECT_EQ(store->reminders(), (std::vector<Reminder>{onDisk, newer}));
}

// The reading ahead starts before main() makes the application object and is still reading while it
// is made. Qt takes the first thread that makes an object of its own for its main thread; were that the
// reading thread, the application's thread would be outside it, and application-wide event filters (the
// celebration holds the keyboard back with one) would see none of its events. The helper reads a pipe
// that it fills only after making the application, so the reading thread always comes first, as a
// start otherwise meets it now and then.
TEST_F(ReminderStoreTest, readingAheadLeavesQtsMainThreadToTheApplication) {
    QDir().mkpath(folder());
    QProcess helper;
    helper.start(QStringLiteral(BRISVEL_TEST_TOOLS_DIR "/read_ahead_first"), {path()});
    ASSERT_TRUE(helper.waitForFinished(20000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().constData();
}

// The reading maps the file's pages where it can and reads them otherwise (an empty file), and decodes a
// large file in runs on several threads: whichever way, a file gives exactly what decoding its bytes in one
// go gives, and what is not a list of reminders fails.
TEST_F(ReminderStoreTest, aReadingGivesWhatItsFileHolds) {
    std::vector<Reminder> many;
    for (int i = 0; i < 1500; ++i) { // past the size decoded on several threads
        Reminder one = reminder("Recordatorio " + std::to_string(i), at(10, 9));
        one.note = std::string(200, 'n');
        one.checklist = std::vector<core::ChecklistItem>{{core::Uuid::random(), "uno", i % 2 == 0}};
        many.push_back(one);
    }
    const std::string list = core::encodeReminderArray(many);
    // Another program's record in the middle, with alarms whose first key looks like a record's: the runs
    // are cut inside it and do not decode, and the file is decoded in one go.
    std::string foreign =
        R"({"createdAt":1,"dueDate":2,"id":")" + core::Uuid::random().toString() + R"(","scheduledAlarms":[)";
    for (int k = 0; k < 3000; ++k) {
        foreign += std::string(k == 0 ? "" : ",") + R"({"comment":"x","fireDate":5,"id":")" +
                   core::Uuid::random().toString() + R"(","signature":"s"})";
    }
    foreign += "]}";
    const std::size_t middle = list.find(R"(},{"c)", list.size() / 3);
    const std::string withForeign = list.substr(0, middle + 2) + foreign + "," + list.substr(middle + 2);
    // A record of another look (its first key not in "c") where records meet: the runs are not as many
    // records as they look, so they are decoded each on its own and then put together.
    const std::string otherLook = list.substr(0, middle + 2) + R"({"dueDate":3,"id":")" +
                                  core::Uuid::random().toString() + R"(","title":"otro"},)" +
                                  list.substr(middle + 2);
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"a large list", list, true},
        {"a large list with another program's record", withForeign, true},
        {"a large list with a record of another look", otherLook, true},
        {"a small list", core::encodeReminderArray({many.front()}), true},
        {"empty", std::string(), false},
        {"cut short", list.substr(0, list.size() / 2), false},
    };
    for (const Case& c : cases) {
        writeFile(QByteArray::fromStdString(c.bytes));
        const services::ReminderFileRead read = services::ReminderFileRead::read(path(), m_clock.now());
        const core::ReminderArrayDecoding inOneGo = core::decodeReminderArray(c.bytes, m_clock.now());
        EXPECT_EQ(inOneGo.succeeded(), c.decodes) << c.name;
        if (c.decodes) {
            EXPECT_EQ(read.outcome, services::ReminderFileRead::Outcome::decoded) << c.name;
            EXPECT_EQ(read.reminders, inOneGo.reminders) << c.name;
        } else {
            EXPECT_EQ(read.outcome, services::ReminderFileRead::Outcome::failed) << c.name;
            EXPECT_FALSE(read.failure.isEmpty()) << c.name;
        }
        EXPECT_TRUE(read.stamp.has_value()) << c.name;
    }
    EXPECT_EQ(core::decodeReminderArray(withForeign, m_clock.now()).reminders.size(), many.size() + 1);
}

// A file that cannot be decoded is met as without a reading ahead: backed up and reported.
TEST_F(ReminderStoreTest, unreadableFileReadAheadIsBackedUpAndReported) {
    writeFile("not json at all");
    const services::ReminderFileRead read = services::ReminderFileRead::read(path(), m_clock.now());
    EXPECT_EQ(read.outcome, services::ReminderFileRead::Outcome::failed);
    EXPECT_FALSE(read.failure.isEmpty());
    auto store = makeStore([read] { return read; });
    EXPECT_TRUE(store->reminders().empty());
    EXPECT_EQ(store->lastError(), kUnreadable);
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("reminders.corrupt-*.json")}).size(), 1);
}

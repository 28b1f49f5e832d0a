/*
 * Tests CoalescingFileWriter, which turns many requests to save into few writes. A request hands
 * over no data: the writer calls the given function later, from the event loop, and writes
 * whatever the state is by then. isIdle tells when the work is done, and destroying the writer
 * completes what is pending. Failures go to an optional callback and stay readable until a write
 * succeeds.
 */
#include "platform/stores/coalescingfilewriter.h"
#include "support/eventloop.h"
#include "support/filemode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using brisvel::platform::CoalescingFileWriter;
using brisvel::platform::Failure;
using brisvel::testing::fileMode;
using brisvel::testing::waitUntil;

namespace coalescingfilewriter_test {

namespace {
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
} // namespace

TEST(CoalescingFileWriter, aBurstOfChangesCostsAFewWritesOfTheLatestState) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.json"));
    int state = 0;
    int serialised = 0;
    // The state is captured by reference, so each call sees its value at that moment and the
    // counter shows how often the writer asked.
    CoalescingFileWriter writer(path, [&] {
        ++serialised;
        return QByteArray::number(state);
    });
    for (state = 1; state <= 100; ++state) {
        writer.requestWrite();
    }
    // The loop leaves 101 in the variable, so it is set back to the last value requested.
    state = 100;
    EXPECT_EQ(serialised, 0); // nothing on the caller's time
    ASSERT_TRUE(waitUntil([&] { return writer.isIdle(); }));
    EXPECT_EQ(contents(path), "100");
    EXPECT_EQ(fileMode(path), 0600);
    EXPECT_EQ(serialised, 1);

    // Changes made while a write runs lead to one more write, of the latest state.
    writer.requestWrite();
    // Once the second serialisation has run, its bytes are taken. The requests that follow can no
    // longer be part of it and need a further write.
    waitUntil([&] { return serialised == 2; });
    for (state = 101; state <= 150; ++state) {
        writer.requestWrite();
    }
    state = 150;
    ASSERT_TRUE(waitUntil([&] { return writer.isIdle(); }));
    EXPECT_EQ(contents(path), "150");
    // Two serialisations are done before this burst and one more is enough for it; the limit of
    // four leaves room for one extra, depending on timing.
    EXPECT_LE(serialised, 4);
}

TEST(CoalescingFileWriter, nothingAskedForIsLostWhenTheWriterGoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.json"));
    QByteArray state = "first";
    auto writer = std::make_unique<CoalescingFileWriter>(path, [&] { return state; });
    writer->requestWrite();
    state = "last";
    writer->requestWrite();
    // The event loop has not run since the requests, so the destructor has to do the write. The
    // state is declared before the writer because it is read at this point.
    writer.reset();
    EXPECT_EQ(contents(path), "last");
}

TEST(CoalescingFileWriter, aFailedWriteIsReportedAndCanBeTriedAgain) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QFile(folder).open(QIODevice::WriteOnly); // a file where the folder should be
    QList<Failure> failures;
    CoalescingFileWriter writer(
        folder + QStringLiteral("/state.json"), [] { return QByteArray("state"); },
        [&](const Failure& failure) { failures.append(failure); });
    writer.requestWrite();
    ASSERT_TRUE(waitUntil([&] { return writer.isIdle(); }));
    ASSERT_EQ(failures.size(), 1);
    ASSERT_TRUE(writer.lastFailure());
    EXPECT_FALSE(writer.flush()); // nothing pending, the last outcome stands
    // Unlike flush, writeNow tries again with nothing pending, which is why a second failure is
    // reported.
    EXPECT_FALSE(writer.writeNow());
    EXPECT_EQ(failures.size(), 2);

    QFile::remove(folder);
    QDir().mkpath(folder);
    // Success clears the stored failure, and the same writer goes on working with no need for a
    // new one.
    EXPECT_TRUE(writer.writeNow());
    EXPECT_FALSE(writer.lastFailure());
    EXPECT_EQ(contents(folder + QStringLiteral("/state.json")), "state");
}

} // namespace coalescingfilewriter_test

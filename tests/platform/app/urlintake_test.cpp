// One instance per user: a later start hands its message to the running one over a local socket only the
// user can reach; a socket left behind is taken over; oversized or silent connections are dropped.
#include "platform/app/urlintake.h"
#include "support/eventloop.h"
#include "support/filemode.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using brisvel::platform::UrlIntake;
using brisvel::testing::waitUntil;

namespace {

class UrlIntakeTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("intake.socket")); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(UrlIntakeTest, theFirstStartListensAndLaterStartsHandTheirMessageOver) {
    UrlIntake running(path());
    ASSERT_EQ(running.start(QString()), UrlIntake::Role::primary);
    // Only the user may connect.
    EXPECT_EQ(brisvel::testing::fileMode(path()) & 077, 0);

    QStringList received;
    QObject::connect(&running, &UrlIntake::messageReceived, [&received](const QString& m) { received << m; });
    UrlIntake second(path());
    EXPECT_EQ(second.start(QStringLiteral("brisvel://voice-recording")), UrlIntake::Role::handedOver);
    UrlIntake third(path());
    EXPECT_EQ(third.start(QString()), UrlIntake::Role::handedOver);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{QStringLiteral("brisvel://voice-recording"), QString()}));
}

TEST_F(UrlIntakeTest, aSocketFileLeftBehindIsTakenOver) {
    QFile stale(path());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    UrlIntake intake(path());
    EXPECT_EQ(intake.start(QString()), UrlIntake::Role::primary);
}

TEST_F(UrlIntakeTest, oversizedMessagesAreDroppedAndAMessageEndsAtItsNewline) {
    UrlIntake running(path());
    ASSERT_EQ(running.start(QString()), UrlIntake::Role::primary);
    QSignalSpy spy(&running, &UrlIntake::messageReceived);

    QLocalSocket big;
    big.connectToServer(path());
    ASSERT_TRUE(big.waitForConnected(1000));
    big.write(QByteArray(UrlIntake::kMaxMessageBytes + 10, 'a'));
    big.waitForBytesWritten(1000);
    ASSERT_TRUE(waitUntil([&] { return big.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(spy.count(), 0);

    QLocalSocket two;
    two.connectToServer(path());
    ASSERT_TRUE(two.waitForConnected(1000));
    two.write("brisvel://home\nbrisvel://voice-recording\n");
    two.waitForBytesWritten(1000);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("brisvel://home"));
}

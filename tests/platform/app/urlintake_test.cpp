// One instance per user: a later start hands its message to the running one over a local socket only the
// user can reach; a socket left behind is taken over; oversized or silent connections are dropped; a flood
// of connections neither holds the descriptors nor ends the listening.
#include "platform/app/urlintake.h"
#include "support/eventloop.h"
#include "support/filemode.h"
#include "support/otheruser.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using brisvel::platform::UrlIntake;
using brisvel::testing::waitUntil;

namespace {

// Each test gets a folder of its own, so instances meet only when one test creates several on the
// same path().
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
    // A start without a link still hands over an empty message, so the running instance learns of
    // it; it arrives as the second entry below.
    EXPECT_EQ(third.start(QString()), UrlIntake::Role::handedOver);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{QStringLiteral("brisvel://voice-recording"), QString()}));
}

TEST_F(UrlIntakeTest, aSocketFileLeftBehindIsTakenOver) {
    // An ordinary empty file rather than a socket: nobody answers at that path, which is enough
    // for the new instance to replace it.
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
    // Has no newline, so the size alone must make the server give up on it.
    big.write(QByteArray(UrlIntake::kMaxMessageBytes + 10, 'a'));
    big.waitForBytesWritten(1000);
    // The client sees the drop as its own state going to unconnected, which happens while
    // waitUntil runs the loop.
    ASSERT_TRUE(waitUntil([&] { return big.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(spy.count(), 0);

    QLocalSocket two;
    two.connectToServer(path());
    ASSERT_TRUE(two.waitForConnected(1000));
    // Two links in one write: the first newline ends the message, and the second link is not
    // reported even though its bytes came along.
    two.write("brisvel://home\nbrisvel://voice-recording\n");
    two.waitForBytesWritten(1000);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("brisvel://home"));
}

TEST_F(UrlIntakeTest, aLinkTooLongToArriveWholeIsRefusedByTheSender) {
    UrlIntake running(path());
    ASSERT_EQ(running.start(QString()), UrlIntake::Role::primary);
    QStringList received;
    QObject::connect(&running, &UrlIntake::messageReceived, [&received](const QString& m) { received << m; });

    // The prefix is 10 bytes, so this link has kMaxMessageBytes - 1 and reaches the limit exactly
    // once a newline ends it. One more letter makes kMaxMessageBytes, which leaves no room for the
    // newline.
    const QString longest = QStringLiteral("brisvel://") + QString(UrlIntake::kMaxMessageBytes - 11, u'a');
    const QString tooLong = longest + QLatin1Char('a');
    // Counted in bytes: two-byte letters reach the limit at half the characters.
    const QString tooLongInBytes = QString(UrlIntake::kMaxMessageBytes / 2, u'ñ');

    for (const QString& message : {tooLong, tooLongInBytes}) {
        UrlIntake sender(path());
        // The sender learns of the refusal from start() itself, so it can tell the user instead of
        // having the link vanish on the other side.
        EXPECT_EQ(sender.start(message), UrlIntake::Role::refused);
    }
    EXPECT_TRUE(UrlIntake::refusalText().contains(QStringLiteral("demasiado largo")));

    UrlIntake sender(path());
    ASSERT_EQ(sender.start(longest), UrlIntake::Role::handedOver);
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    // Comparing the whole list also shows that neither refused link reached the running instance.
    EXPECT_EQ(received, QStringList{longest});
}

TEST_F(UrlIntakeTest, connectionsBeyondTheLimitAreClosedAtOnce) {
    UrlIntake running(path());
    ASSERT_EQ(running.start(QString()), UrlIntake::Role::primary);
    // The 24 above the limit are the ones that must be closed; the wait below looks for exactly
    // that number.
    constexpr int kIdle = UrlIntake::kMaxConnections + 24;
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(path());
        ASSERT_TRUE(idle.back()->waitForConnected(1000));
    }
    // Counts from the clients' side, and their states change only while the event loop runs.
    const auto closed = [&idle] {
        return std::count_if(idle.begin(), idle.end(), [](const auto& socket) {
            return socket->state() == QLocalSocket::UnconnectedState;
        });
    };
    // Those the server cannot serve are dropped long before an idle connection's time runs out.
    ASSERT_TRUE(waitUntil([&] { return closed() == kIdle - UrlIntake::kMaxConnections; },
                          std::chrono::milliseconds(3000)));
    EXPECT_EQ(running.openConnections(), UrlIntake::kMaxConnections);

    // Once they go, links come through again.
    QSignalSpy spy(&running, &UrlIntake::messageReceived);
    // Destroying the clients closes their connections; the server has to notice this and free the
    // places before a new link can be served.
    idle.clear();
    ASSERT_TRUE(waitUntil([&] { return running.openConnections() == 0; }));
    UrlIntake later(path());
    EXPECT_EQ(later.start(QStringLiteral("brisvel://home")), UrlIntake::Role::handedOver);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("brisvel://home"));
}

TEST_F(UrlIntakeTest, theServerListensAgainAfterRunningOutOfDescriptors) {
    UrlIntake running(path());
    ASSERT_EQ(running.start(QString()), UrlIntake::Role::primary);

    // Every descriptor taken but one, which the next client uses: the server's accept then fails.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    // A system may allow a very large number of descriptors, so the soft limit is cut to at most
    // 1024 to keep the loop below short; a lower limit stays as it is. The hard limit is
    // untouched, so the old value can be put back without privileges.
    lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 1024);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> taken;
    // Ends when open fails, that is, when no descriptor is left.
    for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY)) {
        taken.push_back(fd);
    }
    // Guards the back() and pop_back() below, which are undefined on an empty vector.
    ASSERT_FALSE(taken.empty());
    ::close(taken.back());
    taken.pop_back();
    {
        // The client's own socket takes the one free descriptor. The kernel completes the
        // connection in the listening queue, but accepting it needs another descriptor, and the
        // server stops listening.
        QLocalSocket client;
        client.connectToServer(path());
        EXPECT_TRUE(waitUntil([&] { return !running.isListening(); }, std::chrono::milliseconds(3000)));
    }
    for (const int fd : taken) {
        ::close(fd);
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    // Nobody calls start() again: with descriptors available once more, the running instance takes
    // up listening by itself.
    ASSERT_TRUE(waitUntil([&] { return running.isListening(); }));
    QSignalSpy spy(&running, &UrlIntake::messageReceived);
    UrlIntake later(path());
    EXPECT_EQ(later.start(QStringLiteral("brisvel://voice-recording")), UrlIntake::Role::handedOver);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
}

TEST_F(UrlIntakeTest, anotherUsersConnectionIsClosedUnreadEvenWhenTheFileLetsItIn) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    UrlIntake running(path());
    ASSERT_EQ(running.start(QString()), UrlIntake::Role::primary);
    QStringList received;
    QObject::connect(&running, &UrlIntake::messageReceived, [&received](const QString& m) { received << m; });
    // Only the credentials stop the other user here: the folder and the file are opened to everyone.
    const QByteArray folder = QFile::encodeName(m_dir.path());
    const QByteArray socket = QFile::encodeName(path());
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    ASSERT_EQ(::chmod(socket.constData(), 0666), 0);
    // The result tells the outcomes apart: 1 for no connection, 2 for a message not sent whole, 0
    // for success. The test needs 0, or an empty list later could merely mean that nothing had
    // been sent.
    const int sent = brisvel::testing::runAsUnprivilegedUser([&socket] {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed, so the copied path is followed by its ending zero as long as it
        // is shorter than sun_path.
        std::memcpy(address.sun_path, socket.constData(), static_cast<std::size_t>(socket.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            return 1;
        }
        const char message[] = "brisvel://voice-recording\n";
        // The size minus one leaves out the literal's ending zero. MSG_NOSIGNAL makes a connection
        // already closed by the server an error here instead of a SIGPIPE that kills the process.
        const bool whole = ::send(fd, message, sizeof(message) - 1, MSG_NOSIGNAL) == sizeof(message) - 1;
        ::close(fd);
        return whole ? 0 : 2;
    });
    ASSERT_EQ(sent, 0);

    // The user's own link after it arrives; the other user's, read first, never does.
    UrlIntake later(path());
    ASSERT_EQ(later.start(QStringLiteral("brisvel://home")), UrlIntake::Role::handedOver);
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    // Gives a message from the other user a last chance to show up before the list is compared.
    brisvel::testing::drainEvents();
    EXPECT_EQ(received, QStringList{QStringLiteral("brisvel://home")});
    EXPECT_EQ(running.openConnections(), 0);
}

TEST_F(UrlIntakeTest, theSocketFileGoesWithTheInstanceUnlessAnotherTookItsPlace) {
    {
        // The inner scope ends this instance, and its destructor has to remove the socket file.
        UrlIntake running(path());
        ASSERT_EQ(running.start(QString()), UrlIntake::Role::primary);
        EXPECT_TRUE(QFile::exists(path()));
    }
    EXPECT_FALSE(QFile::exists(path()));

    auto first = std::make_unique<UrlIntake>(path());
    ASSERT_EQ(first->start(QString()), UrlIntake::Role::primary);
    // Another instance took the place of a socket it found deleted; the first one's end leaves it.
    ASSERT_TRUE(QFile::remove(path()));
    UrlIntake second(path());
    ASSERT_EQ(second.start(QString()), UrlIntake::Role::primary);
    // The path now names the second instance's socket, so the first must not delete by name alone;
    // that would leave the second listening where no later start could find it.
    first.reset();
    EXPECT_TRUE(QFile::exists(path()));
    // An existing file is not enough; a link handed over shows that the second instance still
    // answers behind it.
    QSignalSpy spy(&second, &UrlIntake::messageReceived);
    UrlIntake later(path());
    EXPECT_EQ(later.start(QStringLiteral("brisvel://home")), UrlIntake::Role::handedOver);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
}

// Test helper: starts reading the reminders file ahead as main() does, and makes the application object
// while the reading thread, which has used Qt already, is still reading: the file is a pipe that this
// thread fills only once the application exists. Exits 0 when an application-wide event filter sees the
// events of an object made on this thread (the application's thread is Qt's main thread), 1 when it does
// not, 3 when the reading did not decode, 2 on bad use or a pipe that cannot be made.
//
//   read_ahead_first <path of a pipe to make>
#include "services/stores/reminderfileread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace brisvel;

namespace {

// Notes whether an event of the probe's type reached the application's filters.
class ProbeFilter : public QObject {
public:
    static constexpr QEvent::Type kProbe = QEvent::User;
    bool seen = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == kProbe) {
            seen = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The pipe's writing end, opened once the reading thread is in its open of the pipe (so past making its
// QFile); -1 when that does not happen within ten seconds.
int openWhenReaderWaits(const char* path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        const int descriptor = ::open(path, O_WRONLY | O_NONBLOCK);
        if (descriptor >= 0 || errno != ENXIO) {
            return descriptor;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || ::mkfifo(argv[1], 0600) != 0) {
        std::fprintf(stderr, "usage: read_ahead_first <path of a pipe to make>\n");
        return 2;
    }
    services::ReminderFileRead::FirstScreenFirst reads = services::ReminderFileRead::readFirstScreenAhead(
        QString::fromLocal8Bit(argv[1]), core::SystemClock());
    std::future<services::ReminderFileRead>& reading = reads.whole;
    const int writeEnd = openWhenReaderWaits(argv[1]);
    if (writeEnd < 0) {
        std::fprintf(stderr, "the reading never opened the pipe\n");
        std::_Exit(2); // not waiting for a reading that may never end
    }
    QCoreApplication application(argc, argv);
    ProbeFilter filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    QObject object;
    QEvent probe(ProbeFilter::kProbe);
    QCoreApplication::sendEvent(&object, &probe);
    const bool written = ::write(writeEnd, "[]", 2) == 2;
    ::close(writeEnd);
    const services::ReminderFileRead reminders = reading.get();
    ::unlink(argv[1]);
    if (!written || reminders.outcome != services::ReminderFileRead::Outcome::decoded) {
        return 3;
    }
    return filter.seen ? 0 : 1;
}

/*
 * Carries a signal out of its handler, where little may be done, into the event loop. The handler
 * writes the signal's number to a socket pair, whose other end wakes a notifier that emits the Qt
 * signal. The pair is global, so one instance at a time can listen.
 */
#include "platform/app/terminationsignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace brisvel::platform {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

// The pair of sockets between the handler and the event loop; written by the handler only.
std::array<int, 2> g_pipe{-1, -1}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// Async-signal-safe: one byte, the signal's number.
extern "C" void onSignal(int number) {
    // The write may change errno under the code that the signal interrupted.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // With the pair already open, this instance gets no notifier, so its destructor leaves the
    // other's handlers alone.
    if (g_pipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe.data()) != 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier) {
        return;
    }
    // Default actions return before the sockets close, so a later signal does not write to a
    // closed descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe = {-1, -1};
}

void TerminationSignals::onReadable() {
    unsigned char byte = 0;
    // The socket does not block, so the loop ends once the waiting bytes are read.
    while (::read(g_pipe[1], &byte, 1) == 1) {
        emit terminationRequested(static_cast<int>(byte));
    }
}

} // namespace brisvel::platform

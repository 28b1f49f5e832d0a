/*
 * Runs the calendar reader as a child process and turns its reply, or the way it ended, into a
 * reading or a Spanish reason. The request travels as nine text arguments that one static method
 * writes and its counterpart parses back, the file as standard input and the encoded reading
 * through a pipe. The parent collects the reply under a size limit and a deadline, reaps the
 * child, and judges how it ended before decoding anything. Nothing is shared between reads, as
 * each has its own pipe, child and buffers.
 */
#include "platform/ical/icsreaderprocess.h"

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// POSIX leaves this declaration to the program; the child is spawned with this process's
// environment.
extern char** environ;

namespace brisvel::platform {

namespace {

const std::string kFirstArgument = "read";

// Carries a double as its 64 bits in 16 hex digits, so it comes back exactly, with no rounding and
// no decimal separator that varies by locale: 1.0 becomes "3ff0000000000000".
std::string hexBits(double value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return text;
}

// The inverse of hexBits, taking just what that writes: exactly 16 digits, lower case. Any bit
// pattern passes, infinities and NaN included.
std::optional<double> fromHexBits(const std::string& text) {
    if (text.size() != 16) {
        return std::nullopt;
    }
    std::uint64_t bits = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        // The first digit ends up highest; 16 digits of 4 bits fill the 64 exactly, so nothing is
        // shifted out.
        bits = bits << 4 | static_cast<std::uint64_t>(digit);
    }
    return std::bit_cast<double>(bits);
}

// Absent for other text, so that a malformed flag is not mistaken for false.
std::optional<bool> fromFlag(const std::string& text) {
    if (text == "0" || text == "1") {
        return text == "1";
    }
    return std::nullopt;
}

// A zone or locale name: short, printable, no spaces.
bool isName(const std::string& text) {
    if (text.empty() || text.size() > 128) {
        return false;
    }
    for (const char c : text) {
        // Also refuses bytes from 0x80 up: they are negative where char is signed and above '~'
        // where it is not.
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

// Closes a descriptor whatever way the scope ends.
struct Descriptor {
    // Negative means nothing to close. Copying is deleted because two owners would close the same
    // number twice.
    int fd = -1;
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Waits for the child until the deadline, then kills it; its status and use of resources.
int reap(pid_t child, std::chrono::steady_clock::time_point deadline, rusage& usage, bool& killed) {
    int status = 0;
    for (;;) {
        // Before the deadline this only looks (WNOHANG gives 0 while the child runs); after it,
        // the call blocks until the child is gone.
        const pid_t done =
            ::wait4(child, &status, std::chrono::steady_clock::now() < deadline ? WNOHANG : 0, &usage);
        if (done == child) {
            return status;
        }
        if (done < 0 && errno != EINTR) {
            // No child left to wait for. Status 0 reads as a normal exit, so the caller then
            // judges by the reply alone.
            return 0;
        }
        if (done == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(child, SIGKILL);
                killed = true;
                continue; // reaped at once now
            }
            const timespec pause{0, 1000000};
            ::nanosleep(&pause, nullptr); // the child has closed its output: it is leaving
        }
    }
}

// "5 s", or "300 ms" for less than whole seconds.
std::string durationText(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0) {
        return std::to_string(duration.count() / 1000) + " s";
    }
    return std::to_string(duration.count()) + " ms";
}

} // namespace

IcsReaderProcess::IcsReaderProcess(std::string program, std::chrono::milliseconds deadline)
    : m_program(std::move(program)), m_deadline(deadline) {}

std::vector<std::string> IcsReaderProcess::arguments(const Request& request) {
    // The order is a contract with request(), which picks each argument by its position.
    return {kFirstArgument,
            request.expand ? "1" : "0",
            request.cutsShort ? "1" : "0",
            hexBits(request.from.secondsSinceReference),
            hexBits(request.to.secondsSinceReference),
            hexBits(request.margin),
            request.zone,
            request.locale,
            std::to_string(request.firstWeekday)};
}

std::optional<IcsReaderProcess::Request>
IcsReaderProcess::request(const std::vector<std::string>& arguments) {
    if (arguments.size() != 9 || arguments[0] != kFirstArgument) {
        return std::nullopt;
    }
    const std::optional<bool> expand = fromFlag(arguments[1]);
    const std::optional<bool> cutsShort = fromFlag(arguments[2]);
    const std::optional<double> from = fromHexBits(arguments[3]);
    const std::optional<double> to = fromHexBits(arguments[4]);
    const std::optional<double> margin = fromHexBits(arguments[5]);
    const std::string& weekday = arguments[8];
    // The weekday must be a single digit from 0 to 7, so "10" or "-1" refuses the whole request.
    if (!expand || !cutsShort || !from || !to || !margin || !isName(arguments[6]) || !isName(arguments[7]) ||
        weekday.size() != 1 || weekday[0] < '0' || weekday[0] > '7') {
        return std::nullopt;
    }
    return Request{*expand, *cutsShort,   core::Date{*from}, core::Date{*to},
                   *margin, arguments[6], arguments[7],      weekday[0] - '0'};
}

IcsReaderProcess::Result IcsReaderProcess::read(int file, bool expand, bool cutsShort, core::Date from,
                                                core::Date to, double margin,
                                                const core::Calendar& local) const {
    const std::string cannotStart = "no se pudo iniciar el lector de calendarios";
    std::vector<std::string> texts = arguments(
        {expand, cutsShort, from, to, margin, local.timeZoneId(), local.localeId(), local.firstWeekday()});
    texts.insert(texts.begin(), m_program);
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    // argv points into these strings, so texts must stay unchanged until the child is spawned.
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    int ends[2] = {-1, -1};
    // Close-on-exec keeps children spawned by other threads from inheriting the write end, which
    // would hold back the end of this reply until they left too. The child's own copy, made by
    // dup2, stays open.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return cannotStart;
    }
    Descriptor output;
    output.fd = ends[0];
    Descriptor input;
    input.fd = ends[1];

    // The child gets the file as its input, the pipe as its output, nothing for its errors, and the signals'
    // default actions with none blocked, whatever this thread has.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (::posix_spawn_file_actions_init(&actions) != 0) {
        return cannotStart;
    }
    if (::posix_spawnattr_init(&attributes) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return cannotStart;
    }
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec; with SIGXCPU ignored, the child would not end at
    // its processor limit in the way recognised below.
    for (const int signal : {SIGPIPE, SIGXCPU, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) {
        sigaddset(&defaults, signal);
    }
    pid_t child = -1;
    // These calls return an error number rather than set errno. The first failure is kept and
    // skips the remaining steps, the spawn included.
    int spawned = ::posix_spawn_file_actions_adddup2(&actions, file, STDIN_FILENO);
    spawned = spawned != 0 ? spawned : ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    spawned = spawned != 0
                  ? spawned
                  : ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    spawned = spawned != 0 ? spawned : ::posix_spawnattr_setsigmask(&attributes, &none);
    spawned = spawned != 0 ? spawned : ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    spawned = spawned != 0
                  ? spawned
                  : ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (spawned == 0) {
        spawned = ::posix_spawn(&child, m_program.c_str(), &actions, &attributes, argv.data(), environ);
    }
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(input.fd);
    // The parent's write end had to be closed for read to ever report the end of the reply; -1
    // keeps the destructor from closing a number that may be in use again.
    input.fd = -1;
    if (spawned != 0) {
        return spawned == ENOENT || spawned == EACCES || spawned == ENOTDIR
                   ? std::string("no se encontró el lector de calendarios")
                   : cannotStart;
    }

    // The reply is read as it comes, up to its limit and the deadline.
    const auto deadline = std::chrono::steady_clock::now() + m_deadline;
    std::string reply;
    std::string failure;
    char buffer[65536];
    for (;;) {
        // Computed afresh each turn, so a child that sends its reply in trickles gains no extra
        // time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            failure = "el lector de calendarios no terminó en " + durationText(m_deadline);
            break;
        }
        pollfd wanted{output.fd, POLLIN, 0};
        // The cast dropped the fraction of a millisecond; one more makes poll sleep past the
        // deadline instead of waking just before it.
        const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR) {
            failure = cannotStart;
            break;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t count = ::read(output.fd, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (count <= 0) {
            break; // the end of the reply (or of a child that failed)
        }
        // Tested before appending, so the reply never grows past the limit.
        if (reply.size() + static_cast<std::size_t>(count) > kMaxReplyBytes) {
            failure = "sus eventos ocuparían más de " +
                      std::to_string(kMaxReplyBytes / (std::size_t{1024} * 1024)) + " MB";
            break;
        }
        reply.append(buffer, static_cast<std::size_t>(count));
    }
    rusage usage{};
    bool killed = false;
    if (!failure.empty()) {
        ::kill(child, SIGKILL);
    }
    // After a failure the child has just been killed, so a deadline of now makes reap block for it
    // at once. Otherwise it may use what remains of the time to exit.
    const int status =
        reap(child, failure.empty() ? deadline : std::chrono::steady_clock::now(), usage, killed);
    if (!failure.empty()) {
        return failure;
    }
    // The output ended in time, but the child itself did not leave before the deadline.
    if (killed) {
        return "el lector de calendarios no terminó en " + durationText(m_deadline);
    }
    const std::string tooMuchMemory =
        "costaría más de " + std::to_string(kMemoryBytes / (std::size_t{1024} * 1024)) + " MB de memoria";
    const std::string tooLong = "tardaría más de " + std::to_string(kCpuSeconds) + " s";
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // Kills sent from here have already returned above. Linux sends SIGXCPU at the soft
        // processor limit and SIGKILL at the hard one.
        if (signal == SIGXCPU || signal == SIGKILL) {
            return tooLong;
        }
        // libical does not always survive an allocation that fails.
        if (static_cast<std::size_t>(usage.ru_maxrss) * 1024 >= kMemoryBytes / 2) {
            // Linux gives ru_maxrss in KiB: a peak of 51200 or more, half of the 100 MB, makes
            // memory the likely cause.
            return tooMuchMemory;
        }
        return "el lector de calendarios falló (señal " + std::to_string(signal) + ")";
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == kExitOutOfMemory) {
        return tooMuchMemory;
    }
    if (code != 0) {
        return "el lector de calendarios falló (estado " + std::to_string(code) + ")";
    }
    // A clean exit is not enough: the reply must also decode.
    std::optional<IcsFileReading> reading = IcsFileReading::decode(reply);
    if (!reading) {
        return std::string("el lector de calendarios dio una respuesta ilegible");
    }
    return std::move(*reading);
}

} // namespace brisvel::platform

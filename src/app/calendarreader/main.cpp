// brisvel-calendar-reader: reads one calendar file for the app, within limits of memory and processor time
// it sets itself, so that a file that would cost more costs the app nothing. The app starts it with the file
// as its input and the read's range and zone as arguments (see IcsReaderProcess); it writes the file's
// reading, encoded, to its output.

#include "platform/ical/icsfilereading.h"
#include "platform/ical/icsreaderprocess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using brisvel::platform::IcsFileReading;
using brisvel::platform::IcsReaderProcess;

namespace {

// The files the app reads are no larger.
constexpr std::size_t kMaxInputBytes = std::size_t{64} * 1024 * 1024;

// The bytes of address space the process has mapped now; 0 when unknown.
std::size_t mappedBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) {
        return 0;
    }
    unsigned long pages = 0;
    const int read = std::fscanf(file, "%lu", &pages);
    std::fclose(file);
    return read == 1 ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

bool setLimits() {
    const rlim_t memory = mappedBytes() + IcsReaderProcess::kMemoryBytes;
    const rlimit addressSpace{memory, memory};
    const rlimit cpu{IcsReaderProcess::kCpuSeconds, IcsReaderProcess::kCpuSeconds + 1};
    const rlimit noCore{0, 0};
    return ::setrlimit(RLIMIT_AS, &addressSpace) == 0 && ::setrlimit(RLIMIT_CPU, &cpu) == 0 &&
           ::setrlimit(RLIMIT_CORE, &noCore) == 0;
}

bool readInput(std::string& text) {
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            return true;
        }
        if (text.size() + static_cast<std::size_t>(count) > kMaxInputBytes) {
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

bool writeOutput(const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(STDOUT_FILENO, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!setLimits()) {
        return EXIT_FAILURE;
    }
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const std::optional<IcsReaderProcess::Request> request = IcsReaderProcess::request(arguments);
    if (!request) {
        std::fputs("usage: brisvel-calendar-reader read EXPAND CUTS-SHORT FROM TO MARGIN ZONE LOCALE WEEKDAY "
                   "< FILE\n",
                   stderr);
        return IcsReaderProcess::kExitUsage;
    }
    try {
        std::string text;
        if (!readInput(text)) {
            return EXIT_FAILURE;
        }
        const brisvel::core::Calendar local(request->zone, request->locale, request->firstWeekday);
        const IcsFileReading reading = IcsFileReading::read(
            text, request->expand, request->cutsShort, request->from, request->to, request->margin, local);
        text = std::string();
        return writeOutput(reading.encoded()) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::bad_alloc&) {
        return IcsReaderProcess::kExitOutOfMemory;
    }
}

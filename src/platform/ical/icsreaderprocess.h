#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "platform/ical/icsfilereading.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brisvel::platform {

// Reads a calendar file in the calendar reader program (brisvel-calendar-reader), a child process that limits
// its own memory and processor time: whatever libical does with a file, the app pays for it no more than the
// reading it gets back. Runs on any thread; several at once.
class IcsReaderProcess {
public:
    // What the reader may use: address space beyond what the program has mapped at its start (its libraries
    // and ICU's data), and processor time.
    static constexpr std::size_t kMemoryBytes = std::size_t{100} * 1024 * 1024;
    static constexpr int kCpuSeconds = 1;
    // What the app waits for the reader at most, whatever the machine's load; then it is killed.
    static constexpr std::chrono::milliseconds kDeadline{5000};
    // Replies longer than this are not read.
    static constexpr std::size_t kMaxReplyBytes = std::size_t{32} * 1024 * 1024;
    // The program's exit status when its memory ran out.
    static constexpr int kExitOutOfMemory = 3;
    // The program's exit status for arguments it does not take.
    static constexpr int kExitUsage = 2;

    // The file's reading, or why there is none (in Spanish, for the log).
    using Result = std::variant<IcsFileReading, std::string>;

    // `program`: the reader's path. `deadline`: as kDeadline, shorter in tests.
    explicit IcsReaderProcess(std::string program, std::chrono::milliseconds deadline = kDeadline);

    // Reads the open file `file` (from its current offset) as IcsFileReading::read would, in the reader.
    Result read(int file, bool expand, bool cutsShort, core::Date from, core::Date to, double margin,
                const core::Calendar& local) const;

    // The reader's arguments for a read (after the program's name), and the read they ask for; absent for
    // anything else. Used by the program itself.
    struct Request {
        bool expand = false;
        bool cutsShort = false;
        core::Date from;
        core::Date to;
        double margin = 0;
        std::string zone;
        std::string locale;
        int firstWeekday = 0;
    };
    static std::vector<std::string> arguments(const Request& request);
    static std::optional<Request> request(const std::vector<std::string>& arguments);

    const std::string& program() const { return m_program; }

private:
    std::string m_program;
    std::chrono::milliseconds m_deadline;
};

} // namespace brisvel::platform

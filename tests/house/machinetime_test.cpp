// Only the composition roots read the machine's time: the app's (src/app) and the widgets' program
// (src/widgets/main.cpp) build the system clock and the user's calendar once and pass them down. Any other
// file that reached for them would make a screen or a service that a test forgot to give a time silently
// use the machine's; the tests run in UTC, so that would go unseen.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Where the machine's clock and calendar may be read: their own definitions, and the composition roots.
bool mayReadMachineTime(const std::string& relative) {
    return relative.rfind("src/app/", 0) == 0 || relative == "src/widgets/main.cpp" ||
           relative == "src/core/foundation/calendar.cpp" || relative == "src/core/foundation/clock.cpp" ||
           relative == "src/core/foundation/clock.h" || relative == "src/core/foundation/calendar.h";
}

// "path:line: text" for every use of the machine's clock or calendar outside those files.
std::vector<std::string> machineTimeReads(const fs::path& root) {
    const std::regex read(
        R"(Calendar::current\b|\bSystemClock\b|currentDateTime(Utc)?\b|currentMSecsSinceEpoch\b|system_clock::now\b)");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), root).string();
        if (mayReadMachineTime(relative)) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (std::regex_search(line, read)) {
                found.push_back(relative + ":" + std::to_string(number) + ": " + line);
            }
        }
    }
    return found;
}

TEST(MachineTime, onlyTheCompositionRootsReadTheMachinesClockAndCalendar) {
    const std::vector<std::string> found = machineTimeReads(BRISVEL_SOURCE_DIR);
    std::string listed;
    for (const std::string& place : found) {
        listed += place + "\n";
    }
    EXPECT_TRUE(found.empty()) << listed;
}

} // namespace

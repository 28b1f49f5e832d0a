// Our code is a desktop app with platform layers of its own: no file, type, function, test or benchmark
// is named after the phone platform's frameworks it replaces.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Assembled from parts, so that this file does not name them itself.
std::vector<std::string> forbiddenNames() {
    const std::array<std::pair<const char*, const char*>, 7> parts{{{"alarm", "kit"},
                                                                    {"event", "kit"},
                                                                    {"user", "notifications"},
                                                                    {"sprite", "kit"},
                                                                    {"widget", "kit"},
                                                                    {"swift", "ui"},
                                                                    {"ui", "kit"}}};
    std::vector<std::string> names;
    for (const auto& [first, second] : parts) {
        names.push_back(std::string(first) + second);
    }
    return names;
}

// What the names found: "path: name" for a file name, "path:line: name" for a line.
std::vector<std::string> findNames(const fs::path& root) {
    const std::vector<std::string> names = forbiddenNames();
    std::vector<std::string> found;
    for (const char* folder : {"src", "tests", "bench", "fuzz", "tools", "resources", "cmake"}) {
        if (!fs::exists(root / folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string relative = fs::relative(entry.path(), root).string();
            for (const std::string& name : names) {
                if (lowered(entry.path().filename().string()).find(name) != std::string::npos) {
                    found.push_back(relative + ": " + name);
                }
            }
            if (!entry.is_regular_file() || entry.file_size() > 4 * 1024 * 1024) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string low = lowered(line);
                for (const std::string& name : names) {
                    if (low.find(name) != std::string::npos) {
                        found.push_back(relative + ":" + std::to_string(number) + ": " + name);
                    }
                }
            }
        }
    }
    return found;
}

// A folder of this test's own under the system's temporary folder (another run at the same time gets
// another), removed with what it holds when the test ends, failed or not.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "brisvel-framework-names-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder: " + pattern);
        }
        m_path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const std::string& line : lines) {
        out << line << '\n';
    }
    return out.str();
}

TEST(FrameworkNames, noFileOrLineOfOursNamesAPhoneFramework) {
    const std::vector<std::string> found = findNames(BRISVEL_SOURCE_DIR);
    EXPECT_TRUE(found.empty()) << joined(found);
}

TEST(FrameworkNames, theCheckFindsANameInAFileAndInAFileName) {
    const TemporaryFolder folder;
    const fs::path& root = folder.path();
    fs::create_directories(root / "src");
    std::ofstream(root / "src" / "plain.cpp") << "int a;\nclass "
                                              << "Alarm"
                                              << "KitChannel;\n";
    std::ofstream(root / "src" / (std::string("sprite") + "KitScene.h")) << "int b;\n";
    const std::vector<std::string> found = findNames(root);
    ASSERT_EQ(found.size(), 2u) << joined(found);
    EXPECT_NE(joined(found).find("src/plain.cpp:2:"), std::string::npos);
    EXPECT_NE(joined(found).find("KitScene.h: "), std::string::npos);
}

} // namespace

// What every layer shares is defined once: the UTF-8 to QString conversion (platform/foundation/
// utf8text.h) and the app's tint (core/foundation/apptint.h). The unity build once made files copy such
// helpers under names of their own; a copy drifts from the others unseen, so these tests find them.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "path: matched text" for each match of `pattern` in the C++ files of src/, but for the file `home`.
std::vector<std::string> matchesOutside(const std::regex& pattern, const std::string& home) {
    const fs::path root = BRISVEL_SOURCE_DIR;
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), root).string();
        if (relative == home) {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        for (auto it = std::sregex_iterator(content.begin(), content.end(), pattern);
             it != std::sregex_iterator(); ++it) {
            found.push_back(relative + ": " + it->str());
        }
    }
    return found;
}

TEST(SharedHelpers, noFileDefinesItsOwnUtf8ToQStringConversion) {
    // A function of one string parameter whose whole body converts it, as `QString qs(std::string_view
    // text) { return QString::fromUtf8(text.data(), ...); }`.
    const std::regex copy(
        R"(QString\s+\w+\s*\(\s*(const\s+)?std::(string_view|string\s*&)\s*\w+\s*\)\s*\{\s*)"
        R"(return\s+QString::from(Utf8|StdString)\s*\([^;]*\);\s*\})");
    EXPECT_EQ(matchesOutside(copy, "src/platform/foundation/utf8text.h"), std::vector<std::string>());
}

TEST(SharedHelpers, theAppTintIsWrittenOutOnlyOnce) {
    // The tint's components (0.95, 0.38, 0.20) or its 8-bit form in a colour or a style sheet.
    const std::regex tint(R"(0\.95F?,\s*0\.38F?,\s*0\.20?F?|(rgba?|qRgb|QColor)\(\s*242,\s*97,\s*51)",
                          std::regex::icase);
    EXPECT_EQ(matchesOutside(tint, "src/core/foundation/apptint.h"), std::vector<std::string>());
}

} // namespace

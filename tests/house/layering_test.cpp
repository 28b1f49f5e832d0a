// The layers and their folders depend downwards only: the core on nothing of ours, the platform layer
// on the core, the services on both, the screens on all three; and inside a layer no folder includes
// another that includes it back (directly or through others). Read from the #include lines of src/.
// No class offers a process-wide instance (a `shared()` accessor) to fall back on: the composition root
// builds the clock, the random source, the textures and every other shared object once and passes them.

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "src/services/stores/x.cpp" -> {"services", "stores"}.
std::pair<std::string, std::string> folderOf(const fs::path& relative) {
    auto it = relative.begin();
    ++it; // src
    const std::string layer = it->string();
    ++it;
    const std::string folder = std::next(it) == relative.end() ? std::string() : it->string();
    return {layer, folder};
}

struct Include {
    std::string from; // "layer/folder" of the including file
    std::string to;   // "layer/folder" of the included one
    std::string where;
};

std::vector<Include> projectIncludes(const fs::path& root) {
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), root);
        const auto [layer, folder] = folderOf(relative);
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (line.rfind("#include \"", 0) != 0) {
                continue;
            }
            const std::string target = line.substr(10, line.find('"', 10) - 10);
            const auto slash = target.find('/');
            const auto second = target.find('/', slash + 1);
            if (slash == std::string::npos || second == std::string::npos) {
                continue;
            }
            includes.push_back({layer + "/" + folder, target.substr(0, second),
                                relative.string() + ":" + std::to_string(number) + ": " + target});
        }
    }
    return includes;
}

int rank(const std::string& layerFolder) {
    static const std::map<std::string, int> ranks{{"core", 0}, {"platform", 1}, {"services", 2},
                                                  {"ui", 3},   {"widgets", 3},  {"app", 4}};
    const auto it = ranks.find(layerFolder.substr(0, layerFolder.find('/')));
    return it == ranks.end() ? 5 : it->second;
}

} // namespace

TEST(Layering, noLayerIncludesALayerAboveIt) {
    std::vector<std::string> upwards;
    for (const Include& include : projectIncludes(BRISVEL_SOURCE_DIR)) {
        if (rank(include.to) > rank(include.from)) {
            upwards.push_back(include.where);
        }
    }
    EXPECT_TRUE(upwards.empty()) << ::testing::PrintToString(upwards);
}

TEST(Layering, noFolderDependsOnAFolderThatDependsBackOnIt) {
    std::map<std::string, std::set<std::string>> edges;
    for (const Include& include : projectIncludes(BRISVEL_SOURCE_DIR)) {
        if (include.from != include.to) {
            edges[include.from].insert(include.to);
        }
    }
    // Every folder reached from each folder; a folder that reaches itself is on a cycle.
    std::vector<std::string> cycles;
    for (const auto& edge : edges) {
        const std::string& start = edge.first;
        std::set<std::string> seen;
        std::function<bool(const std::string&)> reaches = [&](const std::string& folder) {
            for (const std::string& to : edges[folder]) {
                if (to == start) {
                    return true;
                }
                if (seen.insert(to).second && reaches(to)) {
                    return true;
                }
            }
            return false;
        };
        if (reaches(start)) {
            cycles.push_back(start);
        }
    }
    EXPECT_TRUE(cycles.empty()) << "folders on a cycle: " << ::testing::PrintToString(cycles);
}

TEST(Layering, noClassOffersAProcessWideInstance) {
    // A declaration or a call of a `shared()` accessor, as in SystemClock::shared(); std::shared_ptr and
    // std::make_shared do not match.
    const std::regex accessor(R"(\bshared\s*\()");
    const fs::path root = BRISVEL_SOURCE_DIR;
    std::vector<std::string> uses;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), root);
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (std::regex_search(line, accessor)) {
                uses.push_back(relative.string() + ":" + std::to_string(number) + ": " + line);
            }
        }
    }
    EXPECT_TRUE(uses.empty()) << ::testing::PrintToString(uses);
}

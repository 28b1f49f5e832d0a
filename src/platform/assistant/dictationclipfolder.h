#pragma once

#include <QString>

namespace brisvel::platform {

// The private folder of dictation clips ("dictado-<UUID>.m4a"): only the user may read it (0700) or
// its clips (0600), and a clip lives only until it is transcribed or thrown away.
class DictationClipFolder {
public:
    static constexpr const char* kPrefix = "dictado-";
    static constexpr const char* kSuffix = ".m4a";

    // Creates the folder at `path` if needed, makes it user-only, and deletes the clips an earlier run
    // left behind. Returns whether the folder is usable.
    static bool prepare(const QString& path);
    // A new clip path in the folder, with a new random UUID in upper case.
    static QString newClipPath(const QString& folder);
    // Creates the empty clip file readable and writable by the user alone. False when it cannot.
    static bool createPrivateFile(const QString& path);
};

} // namespace brisvel::platform

#pragma once

#include <QFile>
#include <QString>

namespace brisvel::platform {

class Logger;

// Gives a file exactly the mode bits (owner, group, other) when it has others. False when it cannot.
bool setModeBits(const QString& path, QFile::Permissions mode);

// Makes sure a folder exists and only its owner may enter it: creates it and its parents when
// missing, then sets mode 0700 on it (an existing folder is narrowed too). False when it cannot.
bool ensurePrivateFolder(const QString& path);

// The folder that holds the app's own files, or why it cannot.
struct DataFolder {
    QString path;  // the folder, when it can be used
    QString error; // a Spanish text for the user, when it cannot
    bool usable() const { return error.isEmpty(); }
};

// Readies `path` for the app's files: created with mode 0700 when missing, narrowed to 0700 when it
// exists. An existing folder that cannot be narrowed (another owner, a file system without modes) is
// used as it is, with a log line. A folder that cannot be created, entered or written to is an error;
// the files never move elsewhere on their own, where the user would find an empty list.
DataFolder openDataFolder(const QString& path, Logger& logger);

// The app's data location of XDG (~/.local/share/<app>), readied by `openDataFolder`.
DataFolder appDataFolder(Logger& logger);

} // namespace brisvel::platform

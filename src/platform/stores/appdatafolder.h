#pragma once

#include <QFile>
#include <QString>

namespace brisvel::platform {

// Gives a file exactly the mode bits (owner, group, other) when it has others. False when it cannot.
bool setModeBits(const QString& path, QFile::Permissions mode);

// Makes sure a folder exists and only its owner may enter it: creates it and its parents when
// missing, then sets mode 0700 on it (an existing folder is narrowed too). False when it cannot.
bool ensurePrivateFolder(const QString& path);

// The folder of the app's own files (the reminders file): the app's data location of XDG
// (~/.local/share/<app>), created with mode 0700. When that cannot be created, the user's documents
// folder. Empty when neither exists nor can be created.
QString appDataFolder();

} // namespace brisvel::platform

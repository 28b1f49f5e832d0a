#pragma once

#include "core/foundation/date.h"
#include "platform/foundation/result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace brisvel::platform {

// The state files of our own (alarms, notifications) are one JSON object with a "version" member. These
// read such a file and set aside one that cannot be read, so that a damaged file is kept for a later look
// while the app starts over with an empty state.
struct VersionedJsonFile {
    enum class Status { missing, read, unreadable };

    Status status = Status::missing;
    QJsonObject root; // when read
    QString problem;  // when unreadable: why, for the log (never the file's content)

    // Reads the file at the path; an object of another version is unreadable ("formato desconocido").
    static VersionedJsonFile read(const QString& path, int version);
    // The same for a file's bytes already read: `read` or `unreadable`.
    static VersionedJsonFile parse(const QByteArray& bytes, int version);

    // Names tried for the copy: "<stem>.corrupt-<unix seconds>.json", then "-1" ... "-5" before ".json".
    static constexpr int kSetAsideAttempts = 6;
    // Copies the file next to itself under the first free name of kSetAsideAttempts (mode 0600).
    static Result<void> setAside(const QString& path, const QString& stem, core::Date now);
};

// Keeps a state file that could not be read from being replaced before a copy of it is set aside: the
// copy is tried when the file is found unreadable, and again before every write until it is made.
class SetAsideGuard {
public:
    SetAsideGuard(QString path, QString stem) : m_path(std::move(path)), m_stem(std::move(stem)) {}

    // The file could not be read: sets it aside now (see `allowsWrite` when that fails).
    Result<void> setAside(core::Date now);
    // Whether the file may be replaced now: nothing unreadable waits for its copy, or the copy is made
    // now, or the file has gone meanwhile.
    Result<void> allowsWrite(core::Date now);

private:
    QString m_path;
    QString m_stem;
    bool m_waiting = false;
};

} // namespace brisvel::platform

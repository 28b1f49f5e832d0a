#pragma once

#include "core/foundation/date.h"
#include "platform/foundation/result.h"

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

    // Copies the file next to itself as "<stem>.corrupt-<unix seconds of now>.json" (mode 0600).
    static Result<void> setAside(const QString& path, const QString& stem, core::Date now);
};

} // namespace brisvel::platform

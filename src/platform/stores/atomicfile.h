#pragma once

#include "platform/foundation/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brisvel::platform {

// Whole-file writes that never leave a half-written file behind.
class AtomicFile {
public:
    // Replaces the file at `path` by `bytes`: written to a temporary file beside it, its data synced
    // once, renamed over the old file, and the folder synced once so the rename lasts. The new file has
    // mode 0600. On failure the old file is left exactly as it was and no temporary file stays.
    // Safe to call from any thread.
    static Result<void> write(const QString& path, const QByteArray& bytes);

    // Copies a file to a new path that must not exist yet; the copy has mode 0600.
    static Result<void> copy(const QString& from, const QString& to);

    // Removes the temporary files that writes of the given files left in `folder` when the process was
    // killed mid-write ("reminders.json" + "." + six letters or digits): each holds a full copy of
    // data the user may since have deleted. Only for a start, when no write of these files can be under
    // way. Gives the number of files removed.
    static int removeStaleTemporaries(const QString& folder, const QStringList& fileNames);
};

} // namespace brisvel::platform

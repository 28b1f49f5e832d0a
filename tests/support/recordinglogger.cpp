/*
 * Copies out the texts of the kept entries, oldest first, without levels.
 */
#include "support/recordinglogger.h"

namespace brisvel::testing {

QStringList RecordingLogger::messages() const {
    QStringList out;
    for (const Entry& entry : m_entries) {
        out.append(entry.message);
    }
    return out;
}

} // namespace brisvel::testing

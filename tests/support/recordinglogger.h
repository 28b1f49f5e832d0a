#pragma once

#include "platform/foundation/logger.h"

#include <QList>
#include <QStringList>

namespace brisvel::testing {

// A logger that keeps every line it is given, as it would have been written.
class RecordingLogger final : public platform::Logger {
public:
    struct Entry {
        Level level;
        QString message;
    };

    RecordingLogger(const QString& subsystem, const QString& category) : Logger(subsystem, category) {}

    const QList<Entry>& entries() const { return m_entries; }
    QStringList messages() const;
    void clear() { m_entries.clear(); }

protected:
    void write(Level level, const QString& message) override { m_entries.append({level, message}); }

private:
    QList<Entry> m_entries;
};

} // namespace brisvel::testing

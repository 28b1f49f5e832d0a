#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/importing/csvdocument.h"
#include "core/importing/csvimportflow.h"
#include "platform/foundation/result.h"

#include <QByteArray>
#include <QString>

namespace brisvel::services {

// The file side of the CSV import and export: reading the file the user chose and writing an export.
// Failures carry Spanish sentences that the import and export alerts show as they are.
class CSVFiles {
public:
    CSVFiles() = delete;

    // Files larger than this are refused: reading one would take gigabytes of memory and minutes.
    static constexpr qint64 kMaxFileBytes = qint64{64} * 1024 * 1024;

    // The whole file. Fails for a path that does not exist, that is not a regular file (a folder, a
    // device or a pipe, which could be read for ever), that is larger than kMaxFileBytes, or that cannot
    // be opened or read.
    static platform::Result<QByteArray> read(const QString& path);

    // Reads the file and runs the import flow with the file's name, `now` and the calendar: the preview,
    // or the alert's message (a read failure's text among them). Safe on any thread.
    static core::CSVImportFlow::Outcome importFile(const QString& path, core::Date now,
                                                   const core::Calendar& calendar);

    // Replaces the file at `path` by the document, atomically: a failed write leaves any earlier file as
    // it was. The file is readable by its owner only.
    static platform::Result<void> write(const QString& path, const core::CSVDocument& document);
};

} // namespace brisvel::services

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brisvel::core {

// The bytes of an exported CSV file, as a plain value for the file saving of the interface.
struct CSVDocument {
    std::string data;

    // The one content type read and written: comma-separated text ("text/csv").
    static const std::vector<std::string>& readableContentTypes();
    static const std::vector<std::string>& writableContentTypes();
    // A document from a file's contents; a source without regular-file contents gives empty data.
    static CSVDocument fromFileContents(const std::optional<std::string>& contents);

    bool operator==(const CSVDocument&) const = default;
};

} // namespace brisvel::core

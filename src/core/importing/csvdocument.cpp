/*
 * Wraps CSV bytes as a value, with one shared content type list for reading and writing.
 */
#include "core/importing/csvdocument.h"

namespace brisvel::core {

const std::vector<std::string>& CSVDocument::readableContentTypes() {
    // Built on the first call and kept, so returned references stay valid.
    static const std::vector<std::string> types{"text/csv"};
    return types;
}

const std::vector<std::string>& CSVDocument::writableContentTypes() {
    return readableContentTypes();
}

CSVDocument CSVDocument::fromFileContents(const std::optional<std::string>& contents) {
    return CSVDocument{contents.value_or(std::string())};
}

} // namespace brisvel::core

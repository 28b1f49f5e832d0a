// Reads arbitrary text as the notes of a calendar event (written by whoever sent the invitation) and
// finds its links. It must never crash; every link lies inside the text, in order, without overlap, and
// opens only an http, https or mailto address.
#include "core/settings/linkdetector.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace brisvel::core;

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t previousEnd = 0;
    for (const TextLink& link : findLinks(text)) {
        if (link.begin < previousEnd || link.begin >= link.end || link.end > text.size()) {
            std::abort();
        }
        previousEnd = link.end;
        if (!startsWithNoCase(link.url, "http://") && !startsWithNoCase(link.url, "https://") &&
            !startsWithNoCase(link.url, "mailto:")) {
            std::abort();
        }
        for (const char c : link.url) {
            if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
                std::abort();
            }
        }
    }
    return 0;
}

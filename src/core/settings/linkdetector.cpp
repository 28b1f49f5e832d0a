#include "core/settings/linkdetector.h"

#include <algorithm>

namespace brisvel::core {

namespace {

bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isEmailLocal(unsigned char c) {
    return isAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

bool isDomainChar(unsigned char c) {
    return isAsciiAlnum(c) || c == '.' || c == '-';
}

// The length of a character that ends a link at `i`: white space, a control character, a character
// that never stands in an address, or a quotation mark of running text; 0 when it may be part of one.
std::size_t stopLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7F) {
        return 1;
    }
    switch (c) {
    case '<':
    case '>':
    case '"':
    case '`':
    case '{':
    case '}':
    case '|':
    case '\\':
    case '^':
        return 1;
    default:
        break;
    }
    auto at = [&](std::size_t k) {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0U;
    };
    if (c == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0 || at(1) == 0xAB || at(1) == 0xBB || at(1) < 0xA0)) {
        return 2; // NEL, no-break space, « », C1 controls
    }
    if (c == 0xE2 && at(1) == 0x80 &&
        (at(2) <= 0x8B || at(2) == 0x98 || at(2) == 0x99 || at(2) == 0x9C || at(2) == 0x9D || at(2) == 0xA8 ||
         at(2) == 0xA9 || at(2) == 0xAF)) {
        return 3; // spaces, zero-width space, curly quotes, line and paragraph separators
    }
    if ((c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) || (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80)) {
        return 3; // medium mathematical space, ideographic space
    }
    return 0;
}

// The end of the run of address characters starting at `begin`.
std::size_t runEnd(std::string_view text, std::size_t begin) {
    std::size_t i = begin;
    while (i < text.size() && stopLength(text, i) == 0) {
        ++i;
    }
    return i;
}

// Drops closing punctuation from the end of [begin, end): sentence marks, and brackets that close
// nothing opened inside the link.
std::size_t trimEnd(std::string_view text, std::size_t begin, std::size_t end) {
    while (end > begin) {
        const char last = text[end - 1];
        if (last == '.' || last == ',' || last == ';' || last == ':' || last == '!' || last == '?' ||
            last == '\'') {
            --end;
            continue;
        }
        if (last == ')' || last == ']') {
            const char open = last == ')' ? '(' : '[';
            const std::string_view link = text.substr(begin, end - begin);
            if (std::count(link.begin(), link.end(), open) < std::count(link.begin(), link.end(), last)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) {
        return false;
    }
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        char c = text[at + k];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[k]) {
            return false;
        }
    }
    return true;
}

// A link may start at `i` when the character before it cannot belong to a word or an address.
bool isBoundary(std::string_view text, std::size_t i) {
    if (i == 0) {
        return true;
    }
    const auto before = static_cast<unsigned char>(text[i - 1]);
    if (before >= 0x80) {
        // After a quotation mark or a space of more than one byte.
        return (i >= 2 && stopLength(text, i - 2) == 2) || (i >= 3 && stopLength(text, i - 3) == 3);
    }
    return !isEmailLocal(before) && before != '@' && before != '/' && before != ':';
}

// The end of an e-mail address user@host.domain starting at `begin` (a boundary); 0 when there is none.
std::size_t emailEnd(std::string_view text, std::size_t begin) {
    std::size_t i = begin;
    while (i < text.size() && isEmailLocal(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i == begin || i >= text.size() || text[i] != '@' || text[begin] == '.' || text[i - 1] == '.' ||
        text.substr(begin, i - begin).find("..") != std::string_view::npos) {
        return 0;
    }
    const std::size_t domainBegin = i + 1;
    std::size_t end = domainBegin;
    while (end < text.size() && isDomainChar(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    // Trailing dots and hyphens end the sentence, not the domain.
    while (end > domainBegin && (text[end - 1] == '.' || text[end - 1] == '-')) {
        --end;
    }
    const std::string_view domain = text.substr(domainBegin, end - domainBegin);
    const std::size_t lastDot = domain.rfind('.');
    if (domain.empty() || lastDot == std::string_view::npos || lastDot == 0 ||
        domain.find("..") != std::string_view::npos || !isAsciiAlnum(static_cast<unsigned char>(domain[0]))) {
        return 0;
    }
    const std::string_view topLevel = domain.substr(lastDot + 1);
    if (topLevel.size() < 2 || !std::all_of(topLevel.begin(), topLevel.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        })) {
        return 0;
    }
    // An address glued to more address characters ("a@b.com@c") is no address.
    if (end < text.size() && text[end] == '@') {
        return 0;
    }
    return end;
}

} // namespace

std::vector<TextLink> findLinks(std::string_view text) {
    std::vector<TextLink> links;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isBoundary(text, i)) {
            ++i;
            continue;
        }
        std::size_t end = 0;
        std::string url;
        if (startsWithNoCase(text, i, "https://") || startsWithNoCase(text, i, "http://")) {
            const std::size_t hostBegin = i + (startsWithNoCase(text, i, "https://") ? 8 : 7);
            end = trimEnd(text, i, runEnd(text, i));
            const unsigned first = hostBegin < end ? static_cast<unsigned char>(text[hostBegin]) : 0U;
            if (end > hostBegin && (isAsciiAlnum(static_cast<unsigned char>(first)) || first >= 0x80)) {
                url = std::string(text.substr(i, end - i));
            } else {
                end = 0;
            }
        } else if (startsWithNoCase(text, i, "www.")) {
            end = trimEnd(text, i, runEnd(text, i));
            if (end > i + 4 && isAsciiAlnum(static_cast<unsigned char>(text[i + 4]))) {
                url = "http://" + std::string(text.substr(i, end - i));
            } else {
                end = 0;
            }
        } else if (startsWithNoCase(text, i, "mailto:")) {
            const std::size_t addressEnd = emailEnd(text, i + 7);
            if (addressEnd != 0) {
                end = addressEnd;
                url = "mailto:" + std::string(text.substr(i + 7, end - i - 7));
            }
        } else if (isEmailLocal(static_cast<unsigned char>(text[i]))) {
            const std::size_t addressEnd = emailEnd(text, i);
            if (addressEnd != 0) {
                end = addressEnd;
                url = "mailto:" + std::string(text.substr(i, end - i));
            }
        }
        if (end != 0) {
            links.push_back({i, end, std::move(url)});
            i = end;
        } else {
            ++i;
        }
    }
    return links;
}

} // namespace brisvel::core

#include "core/foundation/text.h"

#include <memory>
#include <mutex>
#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace brisvel::core::text {

namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isWhiteSpace(UChar32 c) {
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0;
}

// Decodes one code point of UTF-8 at `i`, advancing it; invalid input gives U+FFFD.
UChar32 next(std::string_view text, std::size_t& i) {
    UChar32 c = 0;
    auto index = static_cast<std::int32_t>(i);
    U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(text.data()), index,
                    static_cast<std::int32_t>(text.size()), c);
    i = static_cast<std::size_t>(index);
    return c;
}

} // namespace

std::string trimmed(std::string_view text) {
    // Work on byte offsets so valid text comes back byte for byte.
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t i = begin;
        if (!isWhiteSpace(next(text, i))) {
            break;
        }
        begin = i;
    }
    std::size_t end = begin;
    std::size_t i = begin;
    while (i < text.size()) {
        const UChar32 c = next(text, i);
        if (!isWhiteSpace(c)) {
            end = i;
        }
    }
    const auto slice = text.substr(begin, end - begin);
    // Re-encode only when the slice holds invalid sequences, so the result is always valid UTF-8.
    const auto unicode = fromUtf8(slice);
    std::string out = toUtf8(unicode);
    return out.size() == slice.size() ? std::string(slice) : out;
}

bool isBlank(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isWhiteSpace(next(text, i))) {
            return false;
        }
    }
    return true;
}

std::string lowercased(std::string_view text) {
    auto unicode = fromUtf8(text);
    unicode.toLower(icu::Locale::getRoot());
    return toUtf8(unicode);
}

std::string folded(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    auto unicode = fromUtf8(text);
    unicode.toLower(icu::Locale::getRoot());
    icu::UnicodeString decomposed = nfd->normalize(unicode, status);
    if (U_FAILURE(status)) {
        return toUtf8(unicode);
    }
    icu::UnicodeString out;
    for (std::int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) {
            out.append(c);
        }
        i += U16_LENGTH(c);
    }
    return toUtf8(out);
}

std::vector<std::string> graphemes(std::string_view text) {
    std::vector<std::string> out;
    const auto unicode = fromUtf8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return out;
    }
    it->setText(unicode);
    std::int32_t start = it->first();
    for (std::int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        out.push_back(toUtf8(unicode.tempSubStringBetween(start, end)));
    }
    return out;
}

std::size_t graphemeCount(std::string_view text) {
    const auto unicode = fromUtf8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return 0;
    }
    it->setText(unicode);
    std::size_t count = 0;
    it->first();
    while (it->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

int localizedCompare(std::string_view a, std::string_view b, const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(localeId.c_str()), status));
    if (U_FAILURE(status)) {
        return a.compare(b);
    }
    return static_cast<int>(collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                                  icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())),
                                                  status));
}

int localizedStandardCompare(std::string_view a, std::string_view b, const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(localeId.c_str()), status));
    if (U_FAILURE(status)) {
        return a.compare(b);
    }
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    const UCollationResult result =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    if (U_FAILURE(status)) {
        return a.compare(b);
    }
    return static_cast<int>(result);
}

} // namespace brisvel::core::text

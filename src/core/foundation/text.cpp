/*
 * Reads, repairs, folds, splits and compares UTF-8 text. Two routes run through it: the case,
 * folding and whole-list grapheme functions convert to ICU's UTF-16 strings and back, while
 * trimming, validation, repair and the grapheme visitor walk the original bytes and work in byte
 * offsets. Validation and repair share one sequence decoder and one ASCII skipper, so they agree
 * on what is ill-formed. The only state kept between calls is a break iterator per thread, which
 * the visitor borrows and hands back.
 */
#include "core/foundation/text.h"

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisvel::core::text {

namespace {

// Ill-formed bytes become U+FFFD during this conversion, so what is later written back by toUtf8
// is well formed.
icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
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
    // The macro consumes at least one byte even for invalid input, which is what lets the callers'
    // loops end. It reads the byte at the index first, so callers check that `i` is below the
    // size.
    U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(text.data()), index,
                    static_cast<std::int32_t>(text.size()), c);
    i = static_cast<std::size_t>(index);
    return c;
}

} // namespace

void appendUtf8(std::string& out, char32_t codePoint) {
    // Going through unsigned char keeps just the low eight bits, whatever the signedness of char.
    const auto byte = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
    if (codePoint < 0x80) {
        out.push_back(byte(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(byte(0xC0 | (codePoint >> 6)));
        out.push_back(byte(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        // U+20AC shows the split: the top four bits give E2, the middle six give 82 and the low
        // six give AC.
        out.push_back(byte(0xE0 | (codePoint >> 12)));
        out.push_back(byte(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(byte(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(byte(0xF0 | (codePoint >> 18)));
        out.push_back(byte(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(byte(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(byte(0x80 | (codePoint & 0x3F)));
    }
}

std::string trimmed(std::string_view text) {
    // Work on byte offsets so valid text comes back byte for byte.
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t i = begin;
        if (!isWhiteSpace(next(text, i))) {
            break;
        }
        // Moves only after a whole white-space code point, so `begin` never lands inside a
        // multi-byte sequence.
        begin = i;
    }
    // Starting at `begin` makes the slice empty when the text is empty or all white space.
    std::size_t end = begin;
    std::size_t i = begin;
    while (i < text.size()) {
        const UChar32 c = next(text, i);
        if (!isWhiteSpace(c)) {
            // `end` follows the last code point that is not white space, so inner spaces survive.
            // For the bytes C2 A0 20 61 20 62 20, `begin` is 3 and `end` is 6, leaving "a b".
            // Invalid bytes decode to U+FFFD, which is not white space, so they count as content.
            end = i;
        }
    }
    const auto slice = text.substr(begin, end - begin);
    // Repaired only when the slice holds invalid sequences, so the result is always valid UTF-8.
    return isValidUtf8(slice) ? std::string(slice) : validUtf8(slice);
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
    // The root locale keeps the result the same on every system; a Turkish locale, for one, would
    // map "I" to a dotless i.
    unicode.toLower(icu::Locale::getRoot());
    return toUtf8(unicode);
}

std::string folded(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    auto unicode = fromUtf8(text);
    // Lower case comes before decomposition, so marks that the case mapping itself produces are
    // split off and dropped too.
    unicode.toLower(icu::Locale::getRoot());
    icu::UnicodeString decomposed = nfd->normalize(unicode, status);
    if (U_FAILURE(status)) {
        // When normalization fails the text is still lower-cased, but its accents stay.
        return toUtf8(unicode);
    }
    icu::UnicodeString out;
    for (std::int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // After decomposition "é" is "e" followed by U+0301, and only the mark is dropped. Spacing
        // marks are another category and stay. The result is not recomposed, so it suits comparing
        // and searching more than display.
        if (u_charType(c) != U_NON_SPACING_MARK) {
            out.append(c);
        }
        // Code points above U+FFFF take two UTF-16 units; a step of one would read their second
        // half as a character.
        i += U16_LENGTH(c);
    }
    return toUtf8(out);
}

std::vector<std::string> graphemes(std::string_view text) {
    std::vector<std::string> out;
    const auto unicode = fromUtf8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return out;
    }
    // The iterator refers to this string rather than owning a copy, so `unicode` has to outlive
    // its use.
    it->setText(unicode);
    std::int32_t start = it->first();
    // Each pair of neighbouring boundaries encloses one cluster. Empty text has a single boundary
    // at 0, so next() gives DONE at once and the list stays empty.
    for (std::int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        out.push_back(toUtf8(unicode.tempSubStringBetween(start, end)));
    }
    return out;
}

std::size_t graphemeCount(std::string_view text) {
    const auto unicode = fromUtf8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return 0;
    }
    it->setText(unicode);
    std::size_t count = 0;
    // The boundary at 0 ends no cluster and is not counted: "e", U+0301, "x" has boundaries 0, 2
    // and 3, which makes two clusters.
    it->first();
    while (it->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

namespace {

// One character break iterator per thread, reused between calls; a nested call (from inside a visitor)
// makes its own.
struct CharacterBreaks {
    std::unique_ptr<icu::BreakIterator> iterator;
    // True from the moment a walk borrows the iterator until its session ends; a nested walk that
    // moved the same iterator would make the outer one lose its text.
    bool inUse = false;
};

std::unique_ptr<icu::BreakIterator> makeCharacterIterator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Failure is turned into null, so callers test the pointer and need no status.
    return U_SUCCESS(status) ? std::move(it) : nullptr;
}

} // namespace

void forEachGrapheme(std::string_view text, const std::function<bool(std::string_view)>& visit) {
    thread_local CharacterBreaks cached;
    const auto size = text.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());

    // ICU is set up only when a cluster touches non-ASCII text; runs of ASCII break between every
    // byte except CR LF, which no grapheme rule joins otherwise.
    struct Session {
        explicit Session(CharacterBreaks& breaks) : cached(breaks) {}
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        CharacterBreaks& cached;
        UText* utext = nullptr;
        icu::BreakIterator* iterator = nullptr;
        std::unique_ptr<icu::BreakIterator> own;
        bool borrowed = false;
        bool failed = false;
        // Runs on every exit, including an exception thrown by the visitor. The cached iterator
        // outlives this call, so it is turned away from the caller's text before that text's UText
        // is closed.
        ~Session() {
            if (borrowed) {
                cached.iterator->setText(icu::UnicodeString());
                cached.inUse = false;
            }
            if (utext != nullptr) {
                utext_close(utext);
            }
        }
    } session(cached);

    const auto clusterEnd = [&](std::size_t pos) -> std::size_t {
        // Failure is remembered for the rest of the walk: setup is not tried again and each call
        // advances one byte.
        if (session.failed) {
            return pos + 1;
        }
        if (session.iterator == nullptr) {
            if (!cached.inUse) {
                if (!cached.iterator) {
                    cached.iterator = makeCharacterIterator();
                }
                session.iterator = cached.iterator.get();
                // The thread's iterator is marked as taken only if it exists, so the destructor
                // never touches a null one.
                cached.inUse = session.borrowed = session.iterator != nullptr;
            }
            if (session.iterator == nullptr) {
                session.own = makeCharacterIterator();
                session.iterator = session.own.get();
            }
            UErrorCode status = U_ZERO_ERROR;
            // A UText over UTF-8 has byte offsets as its native indexes, so boundaries can be used
            // on `text` without conversion.
            session.utext = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(size), &status);
            // Break iterators index with 32-bit offsets.
            if (session.iterator == nullptr || U_FAILURE(status) ||
                size >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
                session.failed = true;
                return pos + 1;
            }
            session.iterator->setText(session.utext, status);
        }
        // Gives the first boundary strictly after `pos`, which is the cluster's end because `pos`
        // is itself a cluster start.
        const std::int32_t end = session.iterator->following(static_cast<std::int32_t>(pos));
        // Without a usable boundary the rest of the text becomes the last cluster, so the loop
        // below still moves forward.
        return end == icu::BreakIterator::DONE || static_cast<std::size_t>(end) <= pos
                   ? size
                   : static_cast<std::size_t>(end);
    };

    std::size_t pos = 0;
    while (pos < size) {
        std::size_t end = 0;
        const unsigned char b = bytes[pos];
        // An ASCII byte followed by a non-ASCII one is left to ICU, since a combining mark may
        // follow. In "ab" plus U+0301, "a" is cut here, while "b" and the two bytes of the mark
        // come back as one cluster ending at 4.
        if (b < 0x80 && (pos + 1 == size || bytes[pos + 1] < 0x80)) {
            end = (b == '\r' && pos + 1 < size && bytes[pos + 1] == '\n') ? pos + 2 : pos + 1;
        } else {
            end = clusterEnd(pos);
        }
        if (!visit(text.substr(pos, end - pos))) {
            break;
        }
        pos = end;
    }
}

namespace {

// The sequence at `i` (its first byte is not ASCII): its length when well formed, else 0 with `subpart`
// set to the length of its maximal well-formed prefix (at least 1), the bytes one U+FFFD replaces.
std::size_t sequenceAt(const unsigned char* s, std::size_t i, std::size_t n, std::size_t& subpart) {
    const unsigned char c = s[i];
    std::size_t length = 0;
    // These bounds apply to the second byte only; some lead bytes narrow them below, and later
    // bytes use the full 80..BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) {
            low = 0xA0; // no overlong forms
        } else if (c == 0xED) {
            high = 0x9F; // no surrogates
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) {
            low = 0x90;
        } else if (c == 0xF4) {
            high = 0x8F; // nothing past U+10FFFF
        }
    } else {
        // Continuation bytes, C0, C1 and F5..FF cannot start a sequence, so each is replaced on
        // its own.
        subpart = 1;
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // The length test comes first, so a sequence cut off by the end of the text fails without
        // a read past it.
        const bool ok = i + k < n && s[i + k] >= (k == 1 ? low : 0x80) && s[i + k] <= (k == 1 ? high : 0xBF);
        if (!ok) {
            // The `k` bytes before the failing one were acceptable and are replaced together. E2
            // 82 41 gives 2, so 41 is kept and read again as "A"; ED A0 80 gives 1, because A0
            // exceeds the limit of 9F.
            subpart = k;
            return 0;
        }
    }
    return length;
}

// The first position at or after `i` whose byte is not ASCII; `n` when there is none.
std::size_t skipAscii(const unsigned char* s, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor has the instructions for it (every x86-64 does).
    while (i + 16 <= n) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Bit k of the mask is the top bit of byte k, so the lowest set bit marks the first
        // non-ASCII byte.
        if (const auto high = static_cast<unsigned>(_mm_movemask_epi8(block)); high != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(high));
        }
        i += 16;
    }
#endif
    while (i + 8 <= n) {
        std::uint64_t chunk = 0;
        // Copying avoids an unaligned or wrongly typed read through the pointer.
        std::memcpy(&chunk, s + i, 8);
        chunk &= 0x8080808080808080ULL;
        if (chunk != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                // In little-endian order the first byte is the lowest: a non-ASCII byte at offset
                // 3 sets bit 31, and 31 / 8 is 3.
                return i + static_cast<std::size_t>(std::countr_zero(chunk) / 8);
            }
            // In other byte orders the loop below finds the exact byte, within the next eight.
            break;
        }
        i += 8;
    }
    while (i < n && s[i] < 0x80) {
        ++i;
    }
    return i;
}

} // namespace

namespace {

#if defined(__SSE2__)
// True when the sixteen bytes at `s` are ASCII and whole two-byte sequences only (the accented Latin
// letters): every lead byte C2..DF followed by one continuation byte inside the block, every
// continuation byte preceded by one.
bool isAsciiOrTwoByteBlock(const unsigned char* s) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
    if (high == 0) {
        return true;
    }
    // Signed bytes: C2..DF are -62..-33, 80..BF are -128..-65.
    const auto lead = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(-63)), _mm_cmpgt_epi8(_mm_set1_epi8(-32), block))));
    const auto continuation =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_set1_epi8(-64), block)));
    // Bytes such as C0 or E2 are in neither mask and fail the first test. A lead in the last byte
    // fails the second, its partner being outside the block. The third pairs the rest: for 41 C3
    // A9 and then ASCII, lead is binary 010 and continuation is 100, which is lead shifted by one.
    return (lead | continuation) == high && (lead & 0x8000U) == 0 && continuation == (lead << 1);
}
#endif

} // namespace

bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t end = n;
#if defined(__SSE2__)
        // Blocks that hold nothing but ASCII and two-byte sequences are passed whole; a block that holds
        // anything else is checked one sequence at a time, then the blocks resume.
        if (i + 16 <= n) {
            if (isAsciiOrTwoByteBlock(s + i)) {
                i += 16;
                continue;
            }
            end = i + 16;
        }
#endif
        // `end` limits only where a sequence may start. Sequences are checked against `n`, so one
        // that crosses the block edge leaves `i` past `end`, and the next block begins there,
        // still at a sequence start.
        for (i = skipAscii(s, i, end); i < end; i = skipAscii(s, i, end)) {
            // Two-byte sequences (accented Latin letters) are the common case: checked here, without a call.
            if (s[i] >= 0xC2 && s[i] <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
                i += 2;
                continue;
            }
            std::size_t subpart = 0;
            const std::size_t length = sequenceAt(s, i, n, subpart);
            if (length == 0) {
                return false;
            }
            i += length;
        }
    }
    return true;
}

std::string validUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::string out;
    out.reserve(n);
    // Bytes before `copied` are already in `out`; well-formed stretches are not copied until a bad
    // sequence or the end is reached.
    std::size_t copied = 0;
    for (std::size_t i = skipAscii(s, 0, n); i < n; i = skipAscii(s, i, n)) {
        std::size_t subpart = 0;
        const std::size_t length = sequenceAt(s, i, n, subpart);
        if (length != 0) {
            i += length;
            continue;
        }
        out.append(text.substr(copied, i - copied));
        // The UTF-8 form of U+FFFD. With "a", FF, "b" the output is "a", these three bytes, then
        // "b", so the result can be longer than the input.
        out.append("\xEF\xBF\xBD");
        i += subpart;
        copied = i;
    }
    out.append(text.substr(copied));
    return out;
}

int localizedCompare(std::string_view a, std::string_view b, const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(localeId.c_str()), status));
    if (U_FAILURE(status)) {
        // Byte order stands in when no collator can be made; only the sign of the result has
        // meaning.
        return a.compare(b);
    }
    return static_cast<int>(
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status));
}

int localizedStandardCompare(std::string_view a, std::string_view b, const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(localeId.c_str()), status));
    if (U_FAILURE(status)) {
        return a.compare(b);
    }
    // Makes a run of digits compare as one number, so "9" sorts before "10".
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    const UCollationResult result =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    // One check covers both calls above, as ICU functions do nothing when handed a status that
    // already failed.
    if (U_FAILURE(status)) {
        return a.compare(b);
    }
    return static_cast<int>(result);
}

} // namespace brisvel::core::text

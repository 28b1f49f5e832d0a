/*
 * Turns calendar text into a reading and carries that reading through a byte string and back.
 * Reading parses the text once, takes the document's notes, then expands its occurrences if asked,
 * before the document is handed over or dropped. Encoding and decoding go through the same fields
 * in the same order with no names or tags between them, so a change to one side needs the same
 * change in the other. Decoding runs straight through on a reader whose failure sticks, and its
 * result counts only after the check at the end.
 */
#include "platform/ical/icsfilereading.h"

#include "platform/ical/icsdocument.h"
#include "platform/ical/icszonecopies.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

namespace brisvel::platform {

namespace {

// The first line of an encoded reading: what the decoder expects to follow.
constexpr std::string_view kHeader = "brisvel-ics-reading 1\n";

// Numbers in decimal, each followed by a space; texts as their length, a colon and their bytes.
class Writer {
public:
    void number(std::uint64_t value) {
        m_text += std::to_string(value);
        m_text += ' ';
    }
    void flag(bool value) { number(value ? 1 : 0); }
    // The bits of the double are written as an integer, so the date comes back exactly, with no
    // rounding through decimal text: 1.0 is written as 4607182418800017408.
    void date(core::Date date) { number(std::bit_cast<std::uint64_t>(date.secondsSinceReference)); }
    // The length goes first, so the bytes need no escaping and may hold spaces, colons or line
    // breaks: "a b" becomes "3:a b".
    void text(std::string_view value) {
        m_text += std::to_string(value.size());
        m_text += ':';
        m_text += value;
    }
    // The flag keeps an absent text apart from an empty one: "0 " against "1 0:".
    void optionalText(const std::optional<std::string>& value) {
        flag(value.has_value());
        if (value) {
            text(*value);
        }
    }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

// Reads what Writer wrote, and nothing else: the first failure sticks.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_text.empty(); }

    std::uint64_t number() { return digits(' '); }
    bool flag() { return below(2) == 1; }
    // A number below `limit`.
    std::uint64_t below(std::uint64_t limit) {
        const std::uint64_t value = number();
        // A value out of range becomes 0 as well as a failure, so callers can cast it or loop on
        // it before they look at ok().
        if (value >= limit) {
            m_ok = false;
            return 0;
        }
        return value;
    }
    core::Date date() { return core::Date{std::bit_cast<double>(number())}; }
    std::string text() {
        const std::uint64_t size = digits(':');
        // The size is checked before anything is taken: substr would quietly give a shorter text,
        // and remove_prefix past the end is undefined.
        if (!m_ok || size > m_text.size()) {
            m_ok = false;
            return {};
        }
        std::string value(m_text.substr(0, size));
        m_text.remove_prefix(size);
        return value;
    }
    std::optional<std::string> optionalText() {
        // A failed flag also reads as false, so an absent result means a truly absent text only
        // while ok() holds.
        if (!flag()) {
            return std::nullopt;
        }
        return text();
    }
    bool expect(std::string_view literal) {
        if (!m_text.starts_with(literal)) {
            m_ok = false;
            return false;
        }
        m_text.remove_prefix(literal.size());
        return true;
    }
    // A count of items of at least one byte each: no more than the bytes left.
    std::uint64_t count() {
        const std::uint64_t value = number();
        // "1000 " with 20 bytes after it is refused here, before the caller's loop adds a single
        // item.
        if (value > m_text.size()) {
            m_ok = false;
            return 0;
        }
        return value;
    }

private:
    // Decimal digits without a leading zero (but "0"), within 64 bits, then `end`.
    std::uint64_t digits(char end) {
        if (!m_ok) {
            return 0;
        }
        std::uint64_t value = 0;
        std::size_t i = 0;
        for (; i < m_text.size() && m_text[i] >= '0' && m_text[i] <= '9'; ++i) {
            const auto digit = static_cast<std::uint64_t>(m_text[i] - '0');
            // A second digit after a leading 0 is refused, so a number has one spelling only. The
            // overflow test comes before the multiplication: after 1844674407370955161 a 5 still
            // fits and gives the 64-bit maximum, while a 6 is refused.
            if ((i == 1 && m_text[0] == '0') ||
                value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                m_ok = false;
                return 0;
            }
            value = value * 10 + digit;
        }
        // Fails when there is no digit, when the text ends before the terminator, or when another
        // character stands there; the size test has to precede the indexing.
        if (i == 0 || i == m_text.size() || m_text[i] != end) {
            m_ok = false;
            return 0;
        }
        m_text.remove_prefix(i + 1);
        return value;
    }

    std::string_view m_text;
    bool m_ok = true;
};

} // namespace

IcsExpansion IcsExpansion::of(const IcsDocument& document, bool cutsShort, core::Date from, core::Date to,
                              double margin, const core::Calendar& local) {
    IcsExpansion expansion;
    expansion.from = from.adding(-margin);
    expansion.to = to.adding(margin);
    expansion.cutsShort = cutsShort;
    if (!cutsShort) {
        // Counted apart from expansion.cutShort, which is to tell only of series that run out over
        // the read's own range.
        std::size_t cutShort = 0;
        expansion.occurrences = document.occurrences(expansion.from, expansion.to, local, &cutShort);
        expansion.cutsShort = cutShort > 0;
    }
    // Replaces whatever the wider attempt gave. With from 1000, to 2000 and margin 500, the first
    // attempt covers 500 to 2500 and this one 1000 to 2000. The reading stays incomplete even if
    // no series runs out this time, when cutShort is 0.
    if (expansion.cutsShort) {
        expansion.from = from;
        expansion.to = to;
        expansion.complete = false;
        expansion.occurrences = document.occurrences(from, to, local, &expansion.cutShort);
    }
    return expansion;
}

IcsFileReading IcsFileReading::read(std::string_view text, bool expand, bool cutsShort, core::Date from,
                                    core::Date to, double margin, const core::Calendar& local,
                                    std::unique_ptr<IcsDocument>* document) {
    IcsFileReading reading;
    // The zone copies the parse would drop are left out before it, halving its work.
    const std::optional<std::string> lighter = IcsZoneCopies::withoutKnownZones(text);
    std::unique_ptr<IcsDocument> parsed =
        IcsDocument::parse(lighter ? std::string_view(*lighter) : text, reading.error);
    // Without a document only the error is of use; the other fields keep their defaults and the
    // caller's `document` is left untouched.
    if (parsed == nullptr) {
        return reading;
    }
    reading.refusals = parsed->refusals();
    const auto& withoutStart = parsed->eventsWithoutStart();
    reading.eventsWithoutStart = withoutStart.size();
    // With 12 such events the count is 12 and the first 10 titles are kept; decode relies on there
    // never being more titles than events.
    for (std::size_t i = 0; i < withoutStart.size() && i < kMaxTitlesWithoutStart; ++i) {
        reading.titlesWithoutStart.push_back(withoutStart[i]);
    }
    if (expand) {
        reading.expansion = IcsExpansion::of(*parsed, cutsShort, from, to, margin, local);
    }
    // Comes last, since the move empties `parsed`, which the expansion and `withoutStart` still
    // refer to above.
    if (document != nullptr) {
        *document = std::move(parsed);
    }
    return reading;
}

// A default reading gives "0:0 0 0 0 " after the header: empty error, no refusals, no events
// without a start, no titles, no expansion.
std::string IcsFileReading::encoded() const {
    Writer out;
    out.text(error);
    out.number(refusals.size());
    for (const std::string& refusal : refusals) {
        out.text(refusal);
    }
    out.number(eventsWithoutStart);
    out.number(titlesWithoutStart.size());
    for (const std::optional<std::string>& title : titlesWithoutStart) {
        out.optionalText(title);
    }
    out.flag(expansion.has_value());
    if (expansion) {
        out.date(expansion->from);
        out.date(expansion->to);
        out.flag(expansion->complete);
        out.flag(expansion->cutsShort);
        out.number(expansion->cutShort);
        out.number(expansion->occurrences.size());
        for (const IcsOccurrence& occurrence : expansion->occurrences) {
            out.text(occurrence.uid);
            out.number(occurrence.eventIndex);
            out.optionalText(occurrence.summary);
            out.date(occurrence.start);
            out.date(occurrence.end);
            out.flag(occurrence.isAllDay);
            // Written as the enumerator's number; decode refuses 4 and above here, and 8 and above
            // for an attendee's status, so those limits have to grow with the enumerations.
            out.number(static_cast<std::uint64_t>(occurrence.status));
            out.number(occurrence.attendees.size());
            for (const IcsAttendee& attendee : occurrence.attendees) {
                out.text(attendee.address);
                out.number(static_cast<std::uint64_t>(attendee.status));
            }
            out.optionalText(occurrence.location);
            out.optionalText(occurrence.description);
        }
    }
    return std::string(kHeader) + out.take();
}

std::optional<IcsFileReading> IcsFileReading::decode(std::string_view text) {
    Reader in(text);
    IcsFileReading reading;
    // The result can be ignored: after a wrong header every later read gives zero, false or empty,
    // and the final check refuses the text.
    in.expect(kHeader);
    reading.error = in.text();
    // The count is read once, when the loop starts; testing ok() each time stops it at the first
    // bad item.
    for (std::uint64_t i = 0, n = in.count(); in.ok() && i < n; ++i) {
        reading.refusals.push_back(in.text());
    }
    reading.eventsWithoutStart = in.number();
    const std::uint64_t titles = in.below(kMaxTitlesWithoutStart + 1);
    // Both numbers can be well formed and still disagree, which the reader cannot notice by
    // itself: 3 titles for 2 events is refused.
    if (titles > reading.eventsWithoutStart) {
        return std::nullopt;
    }
    for (std::uint64_t i = 0; in.ok() && i < titles; ++i) {
        reading.titlesWithoutStart.push_back(in.optionalText());
    }
    if (in.flag()) {
        IcsExpansion& expansion = reading.expansion.emplace();
        expansion.from = in.date();
        expansion.to = in.date();
        expansion.complete = in.flag();
        expansion.cutsShort = in.flag();
        expansion.cutShort = in.number();
        for (std::uint64_t i = 0, n = in.count(); in.ok() && i < n; ++i) {
            IcsOccurrence& occurrence = expansion.occurrences.emplace_back();
            occurrence.uid = in.text();
            occurrence.eventIndex = in.number();
            occurrence.summary = in.optionalText();
            occurrence.start = in.date();
            occurrence.end = in.date();
            occurrence.isAllDay = in.flag();
            // The limit is applied before the cast, so a number outside 0 to 3 never becomes a
            // status.
            occurrence.status = static_cast<IcsEventStatus>(in.below(4));
            for (std::uint64_t j = 0, m = in.count(); in.ok() && j < m; ++j) {
                IcsAttendee& attendee = occurrence.attendees.emplace_back();
                attendee.address = in.text();
                attendee.status = static_cast<IcsParticipationStatus>(in.below(8));
            }
            occurrence.location = in.optionalText();
            occurrence.description = in.optionalText();
        }
    }
    // Nothing read so far is given out unless every field was well formed and the text was used up
    // exactly.
    if (!in.ok() || !in.atEnd()) {
        return std::nullopt;
    }
    return reading;
}

} // namespace brisvel::platform

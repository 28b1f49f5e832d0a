#include "platform/ical/icstextlimits.h"

#include <cstring>

namespace brisvel::platform {

namespace {

// What libical allocates for a copy of a property (the property and its value) and for each of its
// parameters: a list of 500 dates with one parameter takes about 440 bytes a value.
constexpr std::size_t kPropertyCopyBytes = 256;
constexpr std::size_t kParameterCopyBytes = 128;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// White space as libical trims it from a property's name.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One content line (a physical line and its continuations, unfolded), taken a piece at a time as libical
// takes it apart: its name up to the first ';' or ':' (white space around it trimmed), its parameters up to
// the first ':' outside double quotes, then its value. A line is taken for a BEGIN whenever libical may take
// it for one, and for an END only when libical surely does, so that the depth counted is never less than
// libical's.
class ContentLine {
public:
    void take(std::string_view piece) {
        m_length += piece.size();
        for (const char c : piece) {
            switch (m_part) {
            case Part::name:
                if (c == ';' || c == ':') {
                    m_part = c == ';' ? Part::parameters : Part::value;
                    startParameter(c);
                } else if (isSpace(c)) {
                    m_spaceAfterName = m_nameLength > 0;
                } else {
                    m_spaceInName = m_spaceInName || m_spaceAfterName;
                    if (m_nameLength < sizeof m_name) {
                        m_name[m_nameLength] = upper(c);
                    }
                    ++m_nameLength; // past the buffer: too long to be BEGIN or END
                }
                break;
            case Part::parameters:
                ++m_parameterBytes;
                if (c == '"') {
                    m_quoted = !m_quoted;
                } else if (!m_quoted && (c == ';' || c == ':')) {
                    if (c == ':') {
                        m_part = Part::value;
                    }
                    startParameter(c);
                }
                break;
            case Part::value:
                m_commas += c == ',' ? 1 : 0;
                break;
            }
        }
    }

    // Whether libical may take the line for a BEGIN (white space anywhere in the name is let pass).
    bool mayBegin() const { return isNamed("BEGIN"); }
    // Whether libical surely takes the line for an END.
    bool ends() const { return isNamed("END") && !m_spaceInName && m_part != Part::name; }
    std::size_t length() const { return m_length; }
    std::size_t parameters() const { return m_parameters; }
    std::size_t parameterBytes() const { return m_parameterBytes; }
    // The values of a list after the first (any comma of the value may separate two).
    std::size_t extraValues() const { return m_part == Part::value ? m_commas : 0; }

private:
    enum class Part { name, parameters, value };

    bool isNamed(std::string_view name) const {
        return m_nameLength == name.size() && std::string_view(m_name, m_nameLength) == name;
    }

    // At a ';' or ':' that ends the name or a parameter: a ';' starts one more.
    void startParameter(char separator) { m_parameters += separator == ';' ? 1 : 0; }

    Part m_part = Part::name;
    char m_name[8] = {};
    std::size_t m_nameLength = 0; // of the name without white space
    bool m_spaceAfterName = false;
    bool m_spaceInName = false; // white space between characters of the name
    std::size_t m_length = 0;   // unfolded
    std::size_t m_parameters = 0;
    std::size_t m_parameterBytes = 0;
    std::size_t m_commas = 0;
    bool m_quoted = false;
};

std::string kibibytes(std::size_t bytes) {
    return std::to_string(bytes / 1024) + " KiB";
}

// Why the finished line makes the text unreadable, with the depth of components it leaves; empty when it
// does not.
std::string check(const ContentLine& line, std::size_t& depth, std::size_t& excessCopiedBytes) {
    if (line.mayBegin()) {
        if (++depth > IcsTextLimits::kMaxDepth) {
            return "componentes anidados a más de " + std::to_string(IcsTextLimits::kMaxDepth) + " niveles";
        }
    } else if (line.ends()) {
        depth -= depth > 0 ? 1 : 0;
    }
    if (line.parameters() > IcsTextLimits::kMaxParameters) {
        return "una propiedad con más de " + std::to_string(IcsTextLimits::kMaxParameters) + " parámetros";
    }
    if (line.parameterBytes() > IcsTextLimits::kMaxParameterBytes) {
        return "una propiedad con parámetros de más de " + kibibytes(IcsTextLimits::kMaxParameterBytes);
    }
    // Every factor is bounded by the text's size or a limit above: the products cannot overflow.
    const std::size_t copies = line.extraValues() * (kPropertyCopyBytes + line.parameterBytes() +
                                                     line.parameters() * kParameterCopyBytes);
    const std::size_t allowed = IcsTextLimits::kCopiedBytesPerLineByte * line.length();
    excessCopiedBytes += copies > allowed ? copies - allowed : 0;
    if (excessCopiedBytes > IcsTextLimits::kMaxExcessCopiedBytes) {
        return "listas de valores que costarían más de " +
               std::to_string(IcsTextLimits::kMaxExcessCopiedBytes / 1024 / 1024) + " MiB de memoria";
    }
    return {};
}

} // namespace

std::string IcsTextLimits::refusal(std::string_view text) {
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    }
    std::size_t depth = 0;
    std::size_t excessCopiedBytes = 0;
    ContentLine line;
    bool inLine = false;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        const void* found = std::memchr(text.data() + lineStart, '\n', text.size() - lineStart);
        const std::size_t lineEnd =
            found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                             : text.size();
        std::string_view physical = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (physical.size() > kMaxLineLength) {
            return "una línea de más de " + std::to_string(kMaxLineLength / 1024 / 1024) + " MiB";
        }
        if (!physical.empty() && physical.back() == '\r') {
            physical.remove_suffix(1);
        }
        const bool continues = !physical.empty() && (physical.front() == ' ' || physical.front() == '\t');
        if (continues && inLine) {
            line.take(physical.substr(1));
            continue;
        }
        if (inLine) {
            if (std::string reason = check(line, depth, excessCopiedBytes); !reason.empty()) {
                return reason;
            }
        }
        line = ContentLine{};
        line.take(physical);
        inLine = true;
    }
    if (inLine) {
        return check(line, depth, excessCopiedBytes);
    }
    return {};
}

} // namespace brisvel::platform

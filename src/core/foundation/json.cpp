/*
 * Reads JSON text into trees or a stream of array elements, writes trees as compact text, and
 * decodes object members into checked types. Streaming runs the library's SAX parser into
 * ElementReader, which hands each finished element to the caller. Writing recurses through
 * writeValue, which shares the public append functions, so text built by hand matches text built
 * from a tree. ObjectReader's typed getters go through one read step that joins lookup, conversion
 * and the DecodeError path. An ObjectReader only refers to its value, so one made over a streamed
 * element must not outlive that visit.
 */
#include "core/foundation/json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace brisvel::core::json {

// The base class is built first, so path is copied into the message before it is moved into
// m_path. An empty path, the root value, is shown as "valor".
DecodeError::DecodeError(std::string path, const std::string& reason)
    : std::runtime_error((path.empty() ? std::string("valor") : path) + ": " + reason),
      m_path(std::move(path)) {}

std::optional<Json> parse(std::string_view text) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value
    // instead.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

namespace {

// SAX handler that builds the tree of one top-level array element at a time.
class ElementReader final : public nlohmann::json_sax<Json> {
public:
    explicit ElementReader(const std::function<void(std::size_t, const Json&)>& visit) : m_visit(visit) {}

    bool null() override { return add(Json(nullptr)); }
    bool boolean(bool value) override { return add(Json(value)); }
    bool number_integer(number_integer_t value) override { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return add(Json(value)); }
    bool string(string_t& value) override { return add(Json(std::move(value))); }
    bool binary(binary_t&) override { return add(Json(nullptr)); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    // Creates the member as null and keeps its address for the value event that follows. A
    // repeated key finds the existing member, so the last value wins and the first position stays.
    bool key(string_t& value) override {
        m_key = &(*m_stack.back())[std::move(value)];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        // The outermost bracket only marks the start and is never pushed, so an empty stack means
        // "between elements".
        if (!m_started) {
            m_started = true;
            return true;
        }
        return open(Json::array());
    }
    // With nothing open, this bracket closes the outer array; otherwise it ends a container inside
    // an element.
    bool end_array() override { return m_stack.empty() ? true : close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        m_failed = true;
        return false;
    }

    bool notArray() const { return m_notArray; }
    bool failed() const { return m_failed; }

private:
    // Places a value: a whole element at the top level, else into the open container.
    bool add(Json value) {
        if (!m_started) {
            m_notArray = true;
            return false;
        }
        if (m_stack.empty()) {
            m_visit(m_index++, value);
            return true;
        }
        place(std::move(value));
        return true;
    }
    // Returns the address of the value in its final place, so that open can push a container there
    // and fill it directly. In an object, m_key must come from the key event just before.
    Json* place(Json value) {
        Json& parent = *m_stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *m_key = std::move(value);
        return m_key;
    }
    bool open(Json container) {
        if (!m_started) {
            m_notArray = true;
            return false;
        }
        if (m_stack.empty()) {
            m_element = std::move(container);
            m_stack.push_back(&m_element);
        } else {
            m_stack.push_back(place(std::move(container)));
        }
        return true;
    }
    // When the outermost container of an element closes, the element is visited and then dropped,
    // which keeps at most one tree in memory.
    bool close() {
        m_stack.pop_back();
        if (m_stack.empty()) {
            m_visit(m_index++, m_element);
            m_element = Json();
        }
        return true;
    }

    const std::function<void(std::size_t, const Json&)>& m_visit;
    // The open containers, outermost first, pointing into m_element. A parent gains members only
    // after its open child is popped, so growth that moves its members leaves no stale pointer
    // here.
    std::vector<Json*> m_stack;
    Json m_element;
    Json* m_key = nullptr;
    std::size_t m_index = 0;
    bool m_started = false;
    bool m_notArray = false;
    bool m_failed = false;
};

// Bytes from 0x80 up are not escaped, so UTF-8 text passes through unchanged.
bool needsEscape(unsigned char c, const WriteOptions& options) {
    return c < 0x20 || c == '"' || c == '\\' || (c == '/' && options.escapeSlashes);
}

// Unsigned values need their own path: above 2^63 - 1 they do not fit appendInteger's signed
// parameter. The longest has 20 digits, within the buffer.
void appendDigits(std::string& out, std::uint64_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

void writeValue(std::string& out, const OrderedJson& value, const WriteOptions& options) {
    switch (value.type()) {
    case OrderedJson::value_t::null:
    case OrderedJson::value_t::discarded:
        out += "null";
        break;
    case OrderedJson::value_t::boolean:
        appendBool(out, value.get<bool>());
        break;
    case OrderedJson::value_t::number_integer:
        appendInteger(out, value.get<std::int64_t>());
        break;
    case OrderedJson::value_t::number_unsigned:
        appendDigits(out, value.get<std::uint64_t>());
        break;
    case OrderedJson::value_t::number_float:
        appendDouble(out, value.get<double>());
        break;
    case OrderedJson::value_t::string:
        appendString(out, value.get_ref<const std::string&>(), options);
        break;
    case OrderedJson::value_t::binary:
        out += "null";
        break;
    case OrderedJson::value_t::array: {
        out.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            writeValue(out, element, options);
        }
        out.push_back(']');
        break;
    }
    case OrderedJson::value_t::object: {
        // Sorting pointers gives the key order without copying members or changing the tree. Keys
        // compare by byte, so "B" comes before "a".
        std::vector<const std::pair<const std::string, OrderedJson>*> members;
        members.reserve(value.size());
        for (const auto& member : value.get_ref<const OrderedJson::object_t&>()) {
            members.push_back(&member);
        }
        if (options.sortKeys) {
            std::stable_sort(members.begin(), members.end(),
                             [](const auto* a, const auto* b) { return a->first < b->first; });
        }
        out.push_back('{');
        bool first = true;
        for (const auto* member : members) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            appendString(out, member->first, options);
            out.push_back(':');
            writeValue(out, member->second, options);
        }
        out.push_back('}');
        break;
    }
    }
}

} // namespace

// Elements reach visit while parsing is still going on, so a caller that needs all or nothing must
// hold back its effects until the status is ok.
ArrayReadStatus
forEachArrayElement(std::string_view text,
                    const std::function<void(std::size_t index, const Json& element)>& visit) {
    ElementReader reader(visit);
    // The final true makes the parse strict: "[1] x" visits the 1 and still ends as notJson.
    const bool ok =
        Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json, true);
    // Checked before ok, because the reader's own stop also makes sax_parse return false. The text
    // "5" gives notArray, while "5 x" fails the full parse and gives notJson.
    if (reader.notArray()) {
        // Still tell "not JSON at all" from "JSON but not an array".
        return parse(text) ? ArrayReadStatus::notArray : ArrayReadStatus::notJson;
    }
    return ok && !reader.failed() ? ArrayReadStatus::ok : ArrayReadStatus::notJson;
}

std::string write(const OrderedJson& value, WriteOptions options) {
    std::string out;
    writeValue(out, value, options);
    return out;
}

// Copies stretches of plain bytes whole and breaks them only at a byte to escape. With slashes
// escaped, a/b is written as the run "a", then "\/", then the run "b".
void appendString(std::string& out, std::string_view text, WriteOptions options) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!needsEscape(c, options)) {
            continue;
        }
        out.append(text, runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            out += "\\u00";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    out.append(text, runStart, text.size() - runStart);
    out.push_back('"');
}

void appendDouble(std::string& out, double value) {
    // JSON has no NaN or infinity. This test also has to precede the library's to_chars below,
    // which requires a finite value.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The library's form would end these in ".0". Below 1e15 the cast is exact and far inside the
    // int64 range; 1e15 itself goes on to the general form.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        appendInteger(out, static_cast<std::int64_t>(value));
        return;
    }
    // nlohmann-json's own shortest round-trip form, as its serializer writes a double.
    std::array<char, 64> buffer{};
    const char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

void appendInteger(std::string& out, std::int64_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

void appendBool(std::string& out, bool value) {
    out += value ? "true" : "false";
}

std::optional<std::int64_t> asInt64(const Json& value) {
    // is_number_integer is also true for unsigned values, so those are told apart inside.
    // 9223372036854775807 is accepted and 9223372036854775808 gives nothing.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // [-2^63, 2^63): the doubles that convert to int64 without overflow.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0) {
            return static_cast<std::int64_t>(d);
        }
    }
    return std::nullopt;
}

// Accepts integers as well as fractions; integers beyond 2^53 may be rounded to the nearest
// double.
std::optional<double> asDouble(const Json& value) {
    if (value.is_number()) {
        return value.get<double>();
    }
    return std::nullopt;
}

std::optional<bool> asBool(const Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    return std::nullopt;
}

std::optional<std::string> asString(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return std::nullopt;
}

std::optional<Date> asDate(const Json& value) {
    const auto seconds = asDouble(value);
    if (!seconds || !std::isfinite(*seconds)) {
        return std::nullopt;
    }
    return Date{*seconds};
}

OrderedJson fromDate(Date date) {
    return OrderedJson(date.secondsSinceReference);
}

// The value is held by reference and must outlive the reader. The error uses m_path because the
// parameter has already been moved from.
ObjectReader::ObjectReader(const Json& value, std::string path) : m_object(value), m_path(std::move(path)) {
    if (!value.is_object()) {
        throw DecodeError(m_path, "se esperaba un objeto");
    }
}

// A member holding null is still found; hasValue is the test that leaves it out. The pointer leads
// into the object being read.
const Json* ObjectReader::find(std::string_view key) const {
    const auto it = m_object.find(key);
    return it == m_object.end() ? nullptr : &*it;
}

bool ObjectReader::hasValue(std::string_view key) const {
    const Json* value = find(key);
    return value != nullptr && !value->is_null();
}

// Joins with a dot except at the root: "[3]" and "title" give "[3].title", while an empty path
// gives "title".
std::string ObjectReader::pathOf(std::string_view key) const {
    return m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
}

const Json& ObjectReader::required(std::string_view key) const {
    const Json* value = find(key);
    if (value == nullptr) {
        throw DecodeError(pathOf(key), "falta la clave");
    }
    if (value->is_null()) {
        throw DecodeError(pathOf(key), "valor nulo");
    }
    return *value;
}

// Takes a converter that returns an empty optional for a value it refuses, which becomes a
// DecodeError naming the member and the expected type, never the value.
template <class T, class Convert>
std::optional<T> ObjectReader::read(std::string_view key, bool isRequired, const char* what,
                                    Convert convert) const {
    // For a required member, required throws on absent or null, so the empty return below is
    // reached only by optional ones.
    const Json* value = isRequired ? &required(key) : find(key);
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    auto converted = convert(*value);
    if (!converted) {
        throw DecodeError(pathOf(key), std::string("se esperaba ") + what);
    }
    return converted;
}

// The required getters can dereference at once: with true, read either throws or returns a value.
std::int64_t ObjectReader::requiredInt(std::string_view key) const {
    return *read<std::int64_t>(key, true, "un entero", asInt64);
}
std::optional<std::int64_t> ObjectReader::optionalInt(std::string_view key) const {
    return read<std::int64_t>(key, false, "un entero", asInt64);
}
bool ObjectReader::requiredBool(std::string_view key) const {
    return *read<bool>(key, true, "un booleano", asBool);
}
std::optional<bool> ObjectReader::optionalBool(std::string_view key) const {
    return read<bool>(key, false, "un booleano", asBool);
}
std::string ObjectReader::requiredString(std::string_view key) const {
    return *read<std::string>(key, true, "un texto", asString);
}
std::optional<std::string> ObjectReader::optionalString(std::string_view key) const {
    return read<std::string>(key, false, "un texto", asString);
}
Date ObjectReader::requiredDate(std::string_view key) const {
    return *read<Date>(key, true, "una fecha", asDate);
}
std::optional<Date> ObjectReader::optionalDate(std::string_view key) const {
    return read<Date>(key, false, "una fecha", asDate);
}

namespace {
// An empty result, from a non-string or from Uuid::parse, is reported by read as the same "se
// esperaba un UUID" error.
std::optional<Uuid> asUuid(const Json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return Uuid::parse(value.get_ref<const std::string&>());
}
} // namespace

Uuid ObjectReader::requiredUuid(std::string_view key) const {
    return *read<Uuid>(key, true, "un UUID", asUuid);
}

// An empty path with index 3 gives "[3]", the form pathOf then extends for members of that
// element.
std::string indexPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

} // namespace brisvel::core::json

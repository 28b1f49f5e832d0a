#pragma once

#include "core/foundation/date.h"
#include "core/foundation/uuid.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brisvel::core::json {

// Values are read from `Json` and written as `OrderedJson`, whose objects keep field order. This header
// declares them only: a source file that builds, reads or copies values includes <nlohmann/json.hpp>.
using Json = nlohmann::ordered_json;
using OrderedJson = nlohmann::ordered_json;

// A value that could not be decoded. `path()` names it ("[3].repeatRule.frequency") and never
// holds the value itself, so user texts stay out of error messages and logs.
class DecodeError : public std::runtime_error {
public:
    DecodeError(std::string path, const std::string& reason);
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Parses JSON text; absent when the text is not JSON.
std::optional<Json> parse(std::string_view text);

// Reads a JSON array one element at a time: `visit` gets each element's tree, which lives only for
// the call, so a large array never exists as one tree. Elements already visited stay visited when
// the text turns out to be malformed later on.
enum class ArrayReadStatus { ok, notJson, notArray };
ArrayReadStatus forEachArrayElement(std::string_view text,
                                    const std::function<void(std::size_t index, const Json& element)>& visit);

struct WriteOptions {
    bool sortKeys = false;
    bool escapeSlashes = true; // "/" written as "\/", as the stored files have it
};
// Compact JSON text. Integral doubles are written without a fraction ("788918400"), others in their
// shortest round-trip form.
std::string write(const OrderedJson& value, WriteOptions options = {});

// Single values in the writer's form, appended to `out`, for callers that write a known shape without
// building a tree: each gives the bytes `write` gives for the same value (a date is its double).
void appendString(std::string& out, std::string_view text, WriteOptions options = {});
void appendDouble(std::string& out, double value);
void appendInteger(std::string& out, std::int64_t value);
void appendBool(std::string& out, bool value);

// Strict conversions of a single value: an integer is not a fraction, a Boolean is not a number.
// Integral numbers written with a fraction part of zero ("5.0") count as integers.
std::optional<std::int64_t> asInt64(const Json& value);
std::optional<double> asDouble(const Json& value);
std::optional<bool> asBool(const Json& value);
std::optional<std::string> asString(const Json& value);
// A date is a number of seconds since 2001-01-01.
std::optional<Date> asDate(const Json& value);
OrderedJson fromDate(Date date);

// Reads the members of one JSON object, throwing DecodeError with the member's path on failure.
// `required...` fails when the key is absent, null or of the wrong type; `optional...` gives
// nothing when the key is absent or null and fails on the wrong type.
class ObjectReader {
public:
    // Throws when `value` is not an object.
    ObjectReader(const Json& value, std::string path);

    const Json* find(std::string_view key) const; // nullptr when absent
    bool hasValue(std::string_view key) const;    // present and not null
    std::string pathOf(std::string_view key) const;

    std::int64_t requiredInt(std::string_view key) const;
    std::optional<std::int64_t> optionalInt(std::string_view key) const;
    bool requiredBool(std::string_view key) const;
    std::optional<bool> optionalBool(std::string_view key) const;
    std::string requiredString(std::string_view key) const;
    std::optional<std::string> optionalString(std::string_view key) const;
    Date requiredDate(std::string_view key) const;
    std::optional<Date> optionalDate(std::string_view key) const;
    Uuid requiredUuid(std::string_view key) const;
    // The member, which must be present and not null.
    const Json& required(std::string_view key) const;

    const std::string& path() const { return m_path; }

private:
    template <class T, class Convert>
    std::optional<T> read(std::string_view key, bool required, const char* what, Convert convert) const;

    const Json& m_object;
    std::string m_path;
};

// Path of an array element: "reminders" + 3 gives "reminders[3]".
std::string indexPath(const std::string& path, std::size_t index);

} // namespace brisvel::core::json

#pragma once

// The tree of the events json::PlainJsonScanner reports, built the way nlohmann-json's own parser
// builds one (a repeated key keeps its first place and its last value), and a comparison that tells
// an unsigned from a signed integer and 0.0 from -0.0: together they hold the scanner to the parser.
#include "core/foundation/json.h"
#include "core/foundation/plainjsonscanner.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brisvel::testing {

class PlainJsonTree {
public:
    using Json = core::json::Json;

    bool scalar(const Json& value) { return place(value); }
    bool string(const std::string& value) { return place(Json(value)); }
    bool key(const std::string& name) {
        m_keys.push_back(name);
        return true;
    }
    bool startObject() { return open(Json::object()); }
    bool startArray() { return open(Json::array()); }
    bool endObject() { return close(); }
    bool endArray() { return close(); }

    // The tree of `text`, absent when the scanner gave up on it.
    static std::optional<Json> scan(std::string_view text) {
        PlainJsonTree tree;
        if (!core::json::PlainJsonScanner<PlainJsonTree>(text, tree).scan() || !tree.m_root) {
            return std::nullopt;
        }
        return std::move(tree.m_root);
    }

private:
    bool place(Json value) {
        if (m_open.empty()) {
            m_root = std::move(value);
        } else if (m_open.back().is_array()) {
            m_open.back().push_back(std::move(value));
        } else {
            m_open.back()[m_keys.back()] = std::move(value);
            m_keys.pop_back();
        }
        return true;
    }
    bool open(Json container) {
        m_open.push_back(std::move(container));
        return true;
    }
    bool close() {
        Json done = std::move(m_open.back());
        m_open.pop_back();
        return place(std::move(done));
    }

    std::vector<Json> m_open;
    std::vector<std::string> m_keys;
    std::optional<Json> m_root;
};

// Equal types and values all the way down; doubles compared bit for bit.
inline bool sameTree(const core::json::Json& a, const core::json::Json& b) {
    if (a.type() != b.type()) {
        return false;
    }
    if (a.is_number_float()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i.key() != j.key() || !sameTree(*i, *j)) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameTree(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

} // namespace brisvel::testing

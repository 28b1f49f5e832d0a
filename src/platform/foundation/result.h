#pragma once

#include <QString>
#include <utility>
#include <variant>

namespace brisvel::platform {

// Why a platform call failed, in words a user may read (shown in error banners and logged).
struct Failure {
    QString description;
};

// The outcome of a platform call that may fail: a value, or the error.
template <class T, class E = Failure> class Result {
public:
    Result(T value) : m_outcome(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_outcome(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_outcome.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(m_outcome); }
    T& value() { return std::get<0>(m_outcome); }
    const E& error() const { return std::get<1>(m_outcome); }

private:
    std::variant<T, E> m_outcome;
};

// The outcome of a platform call that gives nothing back but may fail.
template <class E> class Result<void, E> {
public:
    Result() = default;
    Result(E error) : m_error(std::move(error)), m_failed(true) {}

    static Result success() { return Result(); }
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const E& error() const { return m_error; }

private:
    E m_error{};
    bool m_failed = false;
};

} // namespace brisvel::platform

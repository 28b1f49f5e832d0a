#pragma once

#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace brisvel::testing {

namespace detail {
template <class T> QCoro::Task<> storeResult(QCoro::Task<T> task, std::optional<T>* out) {
    out->emplace(co_await std::move(task));
}
} // namespace detail

// Runs a coroutine to its end in a nested event loop and gives its result (which need not be
// default-constructible, unlike QCoro::waitFor's).
template <class T> T runTask(QCoro::Task<T> task) {
    std::optional<T> out;
    QCoro::waitFor(detail::storeResult(std::move(task), &out));
    return std::move(*out);
}

inline void runTask(QCoro::Task<> task) {
    QCoro::waitFor(std::move(task));
}

} // namespace brisvel::testing

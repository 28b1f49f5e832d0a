#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace brisvel::testing {

// Runs the task to its end in a local event loop and gives its result; unlike QCoro::waitFor it also
// takes results that cannot be default-constructed (platform::Result).
template <class T> T awaitTask(QCoro::Task<T> task) {
    std::optional<T> result;
    auto run = [](QCoro::Task<T> inner, std::optional<T>* out) -> QCoro::Task<> { out->emplace(co_await std::move(inner)); };
    QCoro::waitFor(run(std::move(task), &result));
    return std::move(*result);
}

} // namespace brisvel::testing

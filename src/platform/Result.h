// Result: the outcome of an operation that can fail, with the reason in words.
// Used by every layer; callers decide what to show.
#pragma once

#include <QString>
#include <utility>

namespace tessaron {

struct Status {
    bool ok = true;
    QString message;  // empty when ok; otherwise the reason, ready to show

    static Status success() { return {}; }
    static Status failure(QString why) { return Status{false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

template <typename T>
struct Result {
    T value{};
    Status status;

    static Result success(T v) { return Result{std::move(v), Status::success()}; }
    static Result failure(QString why) { return Result{T{}, Status::failure(std::move(why))}; }
    bool ok() const { return status.ok; }
    explicit operator bool() const { return status.ok; }
};

}  // namespace tessaron

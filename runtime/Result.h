#pragma once

// A value or the message that tells the user why there is none. Constructions that can fail
// return one of these; the caller decides how to report the message.

#include <string>
#include <utility>
#include <variant>

namespace rt {

struct Error {
    std::string message;
};

template <typename T>
class Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool IsOk() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return IsOk(); }

    T& Value() & { return std::get<T>(m_state); }
    const T& Value() const& { return std::get<T>(m_state); }
    T&& Value() && { return std::get<T>(std::move(m_state)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }

    const std::string& ErrorMessage() const { return std::get<Error>(m_state).message; }

private:
    std::variant<T, Error> m_state;
};

// For operations that give nothing back but can fail.
struct Ok {};
using Status = Result<Ok>;

} // namespace rt

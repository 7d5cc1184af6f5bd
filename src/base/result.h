// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <utility>

// What a piece of work gives back: the value it made, or why it could not, never both. The reason is
// words for the drafter unless the work names another kind (a host's error). One type for every
// failure of the core, so that `if (result)` always means "it worked" (std::expected, which would
// serve, is C++23's).
//
//     Result<> checked = checkFolder(path);        // nothing to give back: success or a reason
//     if (!checked) show(checked.error());
//     Result<BlockSettings> read = ...;            // a value, or a reason
//     return failure(u"no such drawing"_s);        // either kind, from the reason alone
template <typename T = void, typename Error = QString>
class [[nodiscard]] Result;

// The reason alone, which becomes a failed result of whatever value its function gives back.
template <typename Error>
struct Failure
{
    Error error;
};

template <typename Error>
Failure<Error> failure(Error error)
{
    return {std::move(error)};
}

template <typename T, typename Error>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    { }
    template <typename Given>
    Result(Failure<Given> failed)
        : m_error(std::move(failed.error))
    { }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only where ok().
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    T valueOr(T otherwise) const { return m_value ? *m_value : std::move(otherwise); }
    // Only where not ok().
    const Error &error() const { return m_error; }

private:
    std::optional<T> m_value;
    Error m_error{};
};

template <typename Error>
class [[nodiscard]] Result<void, Error>
{
public:
    Result() = default;
    template <typename Given>
    Result(Failure<Given> failed)
        : m_failed(true)
        , m_error(std::move(failed.error))
    { }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return m_error; }

private:
    bool m_failed = false;
    Error m_error{};
};

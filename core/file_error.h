#pragma once

#include <QString>

#include <new>
#include <optional>
#include <utility>
#include <variant>

namespace mv {

// What went wrong with one file: which file, where in it, and why, as one message for the user.
struct FileError {
    QString path;
    int line = 0;        // 1-based line of the fault; 0 when the fault is not on one line
    QString reason;      // "the line has no \"===\"", or the system's reason
    QString text;        // the whole message shown to the user

    // "<path>: <reason>"
    static FileError of(const QString& path, const QString& reason);
    // "<path>, line <line>: <reason>"
    static FileError atLine(const QString& path, int line, const QString& reason);

    const QString& message() const { return text; }
    // The same fault told for another name of the file (the one the user gave, not the one links lead to).
    FileError forPath(const QString& otherPath) const;
};

// Success, or the file error that prevented it.
using Status = std::optional<FileError>;

// A value, or the error that prevented it (a file error unless another kind is named).
template <typename T, typename Error = FileError>
class Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(m_state); }
    T& value() & { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const Error& error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// What `work` gives, or, when it runs out of memory (a file too large for what is left), the file error
// "<path>: there is not enough memory to <doing>": a command run through it fails like any other, and
// the program goes on with everything it held before.
template <typename Work>
auto unlessOutOfMemory(const QString& path, const QString& doing, Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        // The unwinding gave back what the command held, so there is memory again for the message.
        return FileError::of(path, QStringLiteral("there is not enough memory to ") + doing);
    }
}

} // namespace mv

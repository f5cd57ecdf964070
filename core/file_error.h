#pragma once

#include <QString>

#include <new>
#include <optional>
#include <utility>
#include <variant>

namespace mv {

// What kind of fault stopped the work on a file, for the code that acts on it; the user reads the words.
enum class FileErrorKind {
    Missing,          // nothing has the name, or a folder on the way is missing
    NotRegularFile,   // a folder, a pipe, a device
    Permission,       // the file's or the folder's mode, or a read-only file system
    NoSpace,          // the disk or the user's quota is full
    NotDecodable,     // the bytes are no text of the file's encoding
    TooLarge,         // for the file system, or for the memory left
    Locked,           // another program is saving into the file
    Exists,           // a new file was asked for, and something has the name
    Other,
};

// The kind of fault a system error number (errno) stands for.
FileErrorKind fileErrorKindOf(int systemError);

// What went wrong with one file: which file, where in it, what kind of fault and why, as one message
// for the user.
struct FileError {
    QString path;
    int line = 0;        // 1-based line of the fault; 0 when the fault is not on one line
    FileErrorKind kind = FileErrorKind::Other;
    QString reason;      // "the line has no \"===\"", or the system's reason

    // "<path>: <reason>"
    static FileError of(const QString& path, const QString& reason, FileErrorKind kind = FileErrorKind::Other);
    // "<path>, line <line>: <reason>"
    static FileError atLine(const QString& path, int line, const QString& reason,
                            FileErrorKind kind = FileErrorKind::Other);
    // A message in words of its own, with the path where "%1" stands: "The item folder %1 cannot be read."
    static FileError worded(const QString& path, const QString& wording, FileErrorKind kind);

    // The message shown to the user.
    QString message() const;
    // The same fault told for another name of the file (the one the user gave, not the one links lead to).
    FileError forPath(const QString& otherPath) const;

private:
    QString m_wording;   // empty for "<path>: <reason>" and "<path>, line <line>: <reason>"
};

// The file error that prevented the work, or none when it was done: `if (FileErrorIfAny error = save())`
// is the failure's branch.
using FileErrorIfAny = std::optional<FileError>;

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
        return FileError::of(path, QStringLiteral("there is not enough memory to ") + doing, FileErrorKind::TooLarge);
    }
}

} // namespace mv

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// Files and folders as the tests prepare and compare them. A helper that cannot do its job says so:
// a read returns a marker no file holds, a write or copy returns false, a folder copy stops the test.
namespace testsupport {

// The whole file, or "<cannot read PATH>" so that a comparison shows what went wrong.
QByteArray readBytes(const QString& path);
[[nodiscard]] bool writeBytes(const QString& path, const QByteArray& bytes);

// A positive number from the environment (a larger run asked for), or the fallback.
int environmentNumber(const char* name, int fallback);

// The data folder that ships beside the program.
QString shippedData();

// Copies every file and folder below `from` into `to`; false, with a warning naming the file, on the
// first one that cannot be copied.
[[nodiscard]] bool copyFolder(const QString& from, const QString& to);

// Every file below a folder with its bytes, and every folder, so that a comparison shows any change.
QMap<QString, QByteArray> snapshot(const QString& folder);

// A temporary folder holding a copy of another; a copy that fails stops the test run.
class FolderCopy {
public:
    explicit FolderCopy(const QString& source);

    QString root() const { return m_folder.path(); }
    QString path(const QString& relative) const { return m_folder.filePath(relative); }

private:
    QTemporaryDir m_folder;
};

} // namespace testsupport

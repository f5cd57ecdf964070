#pragma once

#include <QString>

#include "tests/support/test_files.h"

#include <QStringList>

// The data folder beside the test's own source, and the texts the test expects word for word, kept
// once in its expected/ folder; header-only, as each test target names its own folders.
namespace testsupport {

inline QString testData(const QString& relative = QString())
{
    const QString folder = QStringLiteral(MVCALC_TEST_DATA);
    return relative.isEmpty() ? folder : folder + u'/' + relative;
}

// The lines of an expected text, a file in UTF-8 with a line feed after each line.
inline QStringList expectedLines(const QString& name)
{
    QStringList lines = QString::fromUtf8(readBytes(QStringLiteral(MVCALC_TEST_EXPECTED "/") + name)).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace testsupport

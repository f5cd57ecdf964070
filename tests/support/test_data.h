#pragma once

#include <QString>

// The data folder beside the test's own source; header-only, as each test target names its own.
namespace testsupport {

inline QString testData(const QString& relative = QString())
{
    const QString folder = QStringLiteral(MVCALC_TEST_DATA);
    return relative.isEmpty() ? folder : folder + u'/' + relative;
}

} // namespace testsupport

#pragma once

#include <QString>

// The data folder beside the test's own source, and the shipped data; header-only, as each test target
// names its own data folder.
namespace testsupport {

inline QString testData(const QString& relative = QString())
{
    const QString folder = QStringLiteral(MVCALC_TEST_DATA);
    return relative.isEmpty() ? folder : folder + u'/' + relative;
}

inline QString shippedData() { return QStringLiteral(MVCALC_SHIPPED_DATA); }

} // namespace testsupport

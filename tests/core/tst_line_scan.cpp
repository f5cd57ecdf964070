#include "core/line_scan.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace mv;

namespace {

// The plain loops the scans must give the same as.
template <typename Unit>
qsizetype plainLineEnd(const Unit* units, qsizetype size, qsizetype from)
{
    while (from < size && units[from] != '\n' && units[from] != '\r')
        ++from;
    return from;
}

template <typename Unit>
qsizetype plainEqualStart(const Unit* left, const Unit* right, qsizetype common)
{
    qsizetype same = 0;
    while (same < common && left[same] == right[same])
        ++same;
    return same;
}

// Units a scan could mistake: LF and CR among plain letters, and, in UTF-16, units one of whose bytes
// is an LF or a CR, and units that differ from another in one byte only.
template <typename Unit>
std::vector<Unit> trickyUnits()
{
    if constexpr (sizeof(Unit) == 1)
        return {'a', 'b', '\n', '\r', '\0', char(0x8A), char(0x8D), char(0xFF)};
    else
        return {u'a', u'b', u'\n', u'\r', u'\0', 0x0A0D, 0x0D00, 0x0A00, 0x010A, 0x0161, 0xD83D, 0xDC0A};
}

// How many units of a buffer place it at every alignment a 16-byte load can meet.
template <typename Unit>
constexpr qsizetype Alignments = 16 / sizeof(Unit);
constexpr qsizetype LongestLength = 64;
constexpr int BuffersPerLength = 8;

// A buffer of exactly `offset + length` units, so that a read past its end is a fault the sanitizers see;
// line ends from none to many, so that both long runs and close ends come up.
template <typename Unit>
std::vector<Unit> randomUnits(QRandomGenerator& random, qsizetype size, int lineEndsIn)
{
    const std::vector<Unit> tricky = trickyUnits<Unit>();
    std::vector<Unit> units(static_cast<size_t>(size));
    for (Unit& unit : units) {
        unit = Unit(u'a' + random.bounded(26));
        if (lineEndsIn > 0 && random.bounded(lineEndsIn) == 0)
            unit = tricky[random.bounded(int(tricky.size()))];
    }
    return units;
}

} // namespace

class LineScanTest : public QObject {
    Q_OBJECT

private slots:
    void lineEndAsAPlainLoopFindsIt_data();
    void lineEndAsAPlainLoopFindsIt();
    void equalStartAsAPlainLoopCountsIt_data();
    void equalStartAsAPlainLoopCountsIt();

private:
    template <typename Unit>
    void compareLineEnds();
    template <typename Unit>
    void compareEqualStarts();
};

void LineScanTest::lineEndAsAPlainLoopFindsIt_data()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("8-bit text") << false;
    QTest::newRow("16-bit text") << true;
}

// Every start in the buffer, every length from 0 to 64, at every alignment.
void LineScanTest::lineEndAsAPlainLoopFindsIt()
{
    QFETCH(bool, wide);
    if (wide)
        compareLineEnds<char16_t>();
    else
        compareLineEnds<char>();
}

template <typename Unit>
void LineScanTest::compareLineEnds()
{
    QRandomGenerator random(27);
    for (qsizetype offset = 0; offset < Alignments<Unit>; ++offset) {
        for (qsizetype length = 0; length <= LongestLength; ++length) {
            for (int buffer = 0; buffer < BuffersPerLength; ++buffer) {
                const std::vector<Unit> units = randomUnits<Unit>(random, offset + length, buffer * 8);
                const Unit* start = units.data() + offset;
                for (qsizetype from = 0; from <= length; ++from) {
                    const qsizetype found = scan::findLineEnd(start, length, from);
                    const qsizetype expected = plainLineEnd(start, length, from);
                    if (found != expected) {
                        QFAIL(qPrintable(QStringLiteral("offset %1, length %2, from %3: found %4, a plain loop %5")
                                             .arg(offset).arg(length).arg(from).arg(found).arg(expected)));
                    }
                }
            }
        }
    }
}

void LineScanTest::equalStartAsAPlainLoopCountsIt_data()
{
    lineEndAsAPlainLoopFindsIt_data();
}

// Two texts alike up to a unit that differs anywhere, or not at all, at every alignment of each.
void LineScanTest::equalStartAsAPlainLoopCountsIt()
{
    QFETCH(bool, wide);
    if (wide)
        compareEqualStarts<char16_t>();
    else
        compareEqualStarts<char>();
}

template <typename Unit>
void LineScanTest::compareEqualStarts()
{
    QRandomGenerator random(27);
    const std::vector<Unit> tricky = trickyUnits<Unit>();
    for (qsizetype leftOffset = 0; leftOffset < Alignments<Unit>; ++leftOffset) {
        const qsizetype rightOffset = (leftOffset * 5 + 3) % Alignments<Unit>;
        for (qsizetype length = 0; length <= LongestLength; ++length) {
            for (qsizetype differing = 0; differing <= length; ++differing) {
                std::vector<Unit> left = randomUnits<Unit>(random, leftOffset + length, 4);
                std::vector<Unit> right(static_cast<size_t>(rightOffset + length));
                std::copy(left.begin() + leftOffset, left.end(), right.begin() + rightOffset);
                // At `length` the texts are alike all through.
                if (differing < length) {
                    Unit& unit = right[size_t(rightOffset + differing)];
                    const Unit other = tricky[random.bounded(int(tricky.size()))];
                    unit = other != unit ? other : Unit(unit ^ Unit(0x20));
                }
                const Unit* leftStart = left.data() + leftOffset;
                const Unit* rightStart = right.data() + rightOffset;
                const qsizetype found = scan::equalStart(leftStart, rightStart, length);
                const qsizetype expected = plainEqualStart(leftStart, rightStart, length);
                if (found != expected) {
                    QFAIL(qPrintable(QStringLiteral("offsets %1 and %2, length %3: found %4, a plain loop %5")
                                         .arg(leftOffset).arg(rightOffset).arg(length).arg(found).arg(expected)));
                }
            }
        }
    }
}

QTEST_APPLESS_MAIN(LineScanTest)
#include "tst_line_scan.moc"

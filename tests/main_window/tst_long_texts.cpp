// Lines and names of millions of characters from the slot and worn files: the lists, the line menu, the
// pair question and the caption's explanation show them by their start, as the lists cut lines, and a
// line's marks and tooltip still tell what its whole record holds.
#include "tests/support/calculator_fixture.h"
#include "tests/support/menus.h"
#include "tests/support/test_data.h"

#include "widgets/shown_line.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
namespace explanationName = mv::objectNames::explanation;
using mv::shown_line::cutToStart;

namespace {

const QString EarFile = u"itemdata/ear.txt"_s;
const QString WornFile = u"worn/warrior.txt"_s;
const QByteArray Tail = "Classes=All; Race=All; ";

// A name of `length` characters that starts with `start`.
QString longName(const QString& start, qsizetype length)
{
    return start + QString(length - start.size(), u'n');
}

} // namespace

class LongTextsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData()); }
    void cleanup() { m_calculator.reset(); }

    void longLine_data();
    void longLine();
    void longNames();

private:
    QAbstractItemView* slotList() { return m_calculator->control<QAbstractItemView>(calculatorName::SlotList); }
    // The entries of the slot list's menu on a line, opened with the menu key.
    QStringList menuOn(int row);
    void pick(const QString& entry);

    std::unique_ptr<CalculatorFixture> m_calculator;
};

QStringList LongTextsTest::menuOn(int row)
{
    QAbstractItemView* view = slotList();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Menu);
    auto* menu = m_calculator->window().findChild<QMenu*>(calculatorName::LineMenu);
    QStringList entries;
    if (menu && menu->isVisible()) {
        for (const QAction* action : menu->actions())
            entries << (action->isSeparator() ? u"-"_s : action->text());
    }
    return entries;
}

void LongTextsTest::pick(const QString& entry)
{
    testsupport::pickMenuEntry(m_calculator->window().findChild<QMenu*>(calculatorName::LineMenu), entry);
}

// A slot line of a few megabytes after its record: what its pieces hold decides the warning mark and the
// findings its tooltip names, wherever in the line they lie.
void LongTextsTest::longLine_data()
{
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("lastTipLine");   // how the tooltip's last line starts

    constexpr qsizetype Pieces = 500'000;
    QTest::newRow("flags only") << QByteArray("Lore; ").repeated(Pieces) << false << u"Total "_s;
    const QByteArray flags = QByteArray("Lore; ").repeated(Pieces);
    QTest::newRow("one finding past the start")
        << flags + "STRR=1; " << true
        << u"column %1: STRR=1: no key that the rules read: did you mean \"STR=\"?"_s.arg(
               QString::number(qsizetype(u"Long Band; STR=9; "_s.size()) + Tail.size() + flags.size() + 1));
    QTest::newRow("findings in every piece") << QByteArray("xy; ").repeated(Pieces) << true << u"and more"_s;
}

void LongTextsTest::longLine()
{
    QFETCH(QByteArray, rest);
    QFETCH(bool, warned);
    QFETCH(QString, lastTipLine);
    const QByteArray record = "Long Band; STR=9; " + Tail + rest;
    m_calculator->writeFile(EarFile, record + "\r\nAmber Earring; STR=2; " + Tail + "\r\n");
    m_calculator->click(calculatorName::LoadSlotItems);

    const QModelIndex line = slotList()->model()->index(0, 0);
    const QString shown = line.data().toString();
    const QString ranked = shown.section(u" --- "_s, 0, 0) + u" --- "_s + QString::fromLatin1(record);
    QCOMPARE(shown, cutToStart(ranked));
    QCOMPARE(line.data(Qt::ForegroundRole).isValid(), warned);
    QCOMPARE(line.data(Qt::AccessibleDescriptionRole).toString().startsWith(u"warning\n"_s), warned);
    const QStringList tip = line.data(Qt::ToolTipRole).toString().split(u'\n');
    // The line's rows, up to the first empty row, are its start as the list shows it.
    QCOMPARE(tip.first(tip.indexOf(QString())).join(QString()), shown);
    QVERIFY2(tip.last().startsWith(lastTipLine), qPrintable(tip.last()));
    for (const QString& row : tip)
        QVERIFY2(row.size() <= mv::shown_line::Limit + 1, qPrintable(row.left(200)));

    // A click loads the whole record into the editor, as for any line.
    m_calculator->clickLine(0);
    QCOMPARE(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text(), u"Long Band"_s);
}

// Names of two million characters worn in the ear slot and missing from its file, and a line of the
// worn file that names no place, beside an ear line of such a name.
void LongTextsTest::longNames()
{
    constexpr qsizetype Length = 2'000'000;
    const QString listed = longName(u"Listed & Long "_s, Length);
    const QString first = longName(u"First Gone "_s, Length);
    const QString second = longName(u"Second Gone "_s, Length);
    const QString kept = longName(u"Kept without a place "_s, Length);
    m_calculator->writeFile(EarFile, listed.toUtf8() + "; STR=5; " + Tail + "\r\n");
    QVERIFY(QDir().mkpath(m_calculator->path(u"worn"_s)));
    m_calculator->writeFile(WornFile, "Ear=" + first.toUtf8() + "\r\nEar=" + second.toUtf8() + "\r\n" + kept.toUtf8() + "\r\n");
    m_calculator->click(calculatorName::LoadSlotItems);

    const auto inMenu = [](const QString& name) { return cutToStart(name).replace(u'&', u"&&"_s); };
    QCOMPARE(menuOn(0), (QStringList{u"Why this rating?"_s, u"-"_s, u"Wear this item"_s, u"Take this item off"_s,
                                     u"Undo"_s, u"-"_s, u"Show the whole character..."_s, u"Compare with another formula set..."_s, u"-"_s,
                                     u"Take %1 off (missing from ear.txt)"_s.arg(inMenu(first)),
                                     u"Take %1 off (missing from ear.txt)"_s.arg(inMenu(second)),
                                     u"Why is the caption marked?"_s}));

    // Cancelled: the question names the item to wear by its start; the places are offered whole, for the
    // boxes to show by their start.
    pick(u"Wear this item"_s);
    QCOMPARE(m_calculator->boxes.shown,
             QStringList{u"Wear Item | question | Both Ear places are taken. Which item does %1 replace? [%2 (0)* | %3 (0)]"_s.arg(
                 cutToStart(listed), first, second)});

    menuOn(0);
    pick(u"Why is the caption marked?"_s);
    auto* box = m_calculator->window().findChild<QDialog*>(explanationName::Window);
    QVERIFY(box && box->isVisible());
    const QStringList explained = box->findChild<QPlainTextEdit*>()->toPlainText().split(u'\n');
    QVERIFY(explained.contains(u"%1 is worn in Ear, but no line of itemdata/ear.txt has that name."_s.arg(cutToStart(first))));
    const QString keptNote = u"%1, line 3: "_s.arg(m_calculator->path(WornFile));
    const auto note = std::find_if(explained.begin(), explained.end(),
                                   [&keptNote](const QString& row) { return row.startsWith(keptNote); });
    QVERIFY(note != explained.end());
    QVERIFY2(note->endsWith(u", kept as it is: "_s + cutToStart(kept)), qPrintable(note->left(200)));
}

QTEST_MAIN(LongTextsTest)
#include "tst_long_texts.moc"

// The tooltips of the listed lines and of the rating display, and the mark of a line with a typo.
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <cmath>
#include <memory>

using namespace fixture;
using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

namespace {

// STRR is not a key the rules read, so AC=1 is the one stat left to rate; the line is therefore
// expected to rank with 3 while its text keeps the misspelt piece.
const QString Typo = u"Ring of Typos; STRR=5; AC=1; Classes=All; Race=All; "_s;

// The contrast of two colours as the web's accessibility rules measure it, 1 to 21.
double contrast(const QColor& a, const QColor& b)
{
    // The luminance runs from 0 for black to 1 for white: each channel (0 to 1) is made linear
    // first, and the three weights add up to 1.
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    // The lighter colour always goes on top of the fraction, so the order of the arguments does
    // not matter. Black and white give (1 + 0.05) / (0 + 0.05) = 21, two equal colours give 1.
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Checks what the window explains about its ratings by reading the models' roles and the labels'
// tooltips as data; one test also shows a real tooltip. A test fills the slot list, the report or
// the editor first and then reads the explanation, because the texts follow from what was loaded
// or calculated last.
class ExplainTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so text typed or boxes chosen in one test
    // are gone in the next.
    void init() { m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData()); }
    // Destroys the window before the next init(). Without this the assignment there would build
    // the new fixture while the old one was still alive.
    void cleanup() { m_calculator.reset(); }

    // Each line of the slot list explains its rating with the effect bonus, as the list ranked it.
    void slotListToolTips()
    {
        // No class or slot is chosen first, so the list is the one the window starts with: the ear
        // slot for the Warrior.
        m_calculator->click(calculatorName::LoadSlotItems);
        const QAbstractItemModel& list = model(calculatorName::SlotList);
        QCOMPARE(list.rowCount(), WarriorEar.size());
        // The rows are the listed line, an empty row, the heading, one row for each rated piece
        // and the total. The sum is 30 + 10 + 0 + 5 - 5 + 99 = 139.
        QCOMPARE(toolTip(list, 0), (QStringList{WarriorEar[0], QString(), u"Rated for Warrior with effect bonus:"_s,
                                                u"STA: 3 × 10: +30"_s, u"HP: 5 × 2: +10"_s,
                                                u"Wgt: 0.5 within the limit 10: 0"_s, u"Magic +5"_s,
                                                u"Lore -5"_s,
                                                u"Effect: Growl, rating 3: Effect 3 +99"_s, u"Total 139"_s}));
        QCOMPARE(toolTip(list, 2).last(), u"Total 14, overweight"_s);
        // The overweight line is among these rows: being overweight is told in its total and is no
        // reason for a warning. Without a foreground value the view paints a line in its ordinary
        // text colour.
        for (int row = 0; row < list.rowCount(); ++row) {
            QVERIFY(!list.index(row, 0).data(Qt::AccessibleDescriptionRole).toString().startsWith(u"warning"_s));
            QVERIFY(!list.index(row, 0).data(Qt::ForegroundRole).isValid());
        }
    }

    // A line with a typo stands out and its tooltip names the piece; its text stays the ranked line.
    void lineWithTypoIsMarked()
    {
        m_calculator->writeFile(u"itemdata/ear.txt"_s, (AmberEarring + u"\r\n"_s + Typo + u"\r\n"_s).toUtf8());
        m_calculator->click(calculatorName::LoadSlotItems);
        const QAbstractItemModel& list = model(calculatorName::SlotList);
        // The line keeps its place by rating, 43 before 3, which puts the line with the typo in
        // row 1.
        QCOMPARE(m_calculator->lines(calculatorName::SlotList),
                 (QStringList{u"43 --- "_s + AmberEarring, u"3 --- "_s + Typo}));

        const QModelIndex marked = list.index(1, 0);
        QVERIFY(marked.data(Qt::AccessibleDescriptionRole).toString().startsWith(u"warning\n"_s));
        const QColor colour = marked.data(Qt::ForegroundRole).value<QColor>();
        // The mark is the text's colour, so it must stay readable on the background that the list
        // itself paints; 4.5 is the usual least contrast for text of normal size.
        const QColor background =
            m_calculator->control<QAbstractItemView>(calculatorName::SlotList)->palette().color(QPalette::Base);
        QVERIFY2(contrast(colour, background) >= 4.5, qPrintable(colour.name() + u" on "_s + background.name()));
        // Compares from the total to the end, where the findings stand after an empty row. Columns
        // count from 1: "Ring of Typos; " takes 15 characters, so STRR starts in column 16.
        QCOMPARE(toolTip(list, 1).mid(toolTip(list, 1).indexOf(u"Total 3"_s)),
                 (QStringList{u"Total 3"_s, QString(), u"Not read as written:"_s,
                              u"column 16: STRR=5: no key that the rules read: did you mean \"STR=\"?"_s}));
        QVERIFY(!list.index(0, 0).data(Qt::AccessibleDescriptionRole).toString().startsWith(u"warning"_s));
    }

    // A line that no class may use because of a typo is not listed: the caption label names it, with
    // a warning mark inside the label, and says the same to assistive technology.
    void unlistedLinesNamedByTheCaption()
    {
        // The name holds tags, which the notes must repeat as written. "Clases" starts after 31
        // characters, hence column 32; the missing Classes= is reported just past the line's 53
        // characters, hence column 54.
        const QString misspelt = u"Ring of <b>Classes</b>; STR=5; Clases=All; Race=All; "_s;
        const QString unknownToken = u"Ring of Nobody; AC=1; Classes=WRR; Race=All; "_s;
        // WRR is unknown here too, but PAL is a class, so somebody can use the ring. It is missing
        // from the Warrior's list for an ordinary reason and must not appear in the notes.
        const QString oneToken = u"Paladin's Ring; AC=1; Classes=WRR, PAL; Race=All; "_s;
        m_calculator->writeFile(u"itemdata/ear.txt"_s,
                                (AmberEarring + u"\r\n"_s + misspelt + u"\r\n"_s + oneToken + u"\r\n"_s + unknownToken)
                                    .toUtf8());
        m_calculator->click(calculatorName::LoadSlotItems);
        QCOMPARE(m_calculator->lines(calculatorName::SlotList), QStringList{u"43 --- "_s + AmberEarring});
        QCOMPARE(m_calculator->caption(), u"Ear Slot for Warrior Class"_s);

        const auto* caption = m_calculator->control<QLabel>(calculatorName::ListCaption);
        const QStringList notes{
            u"Not listed, as no class may use them:"_s, u"Line 2: Ring of <b>Classes</b>"_s,
            u"  column 32: Clases=All: no key that the rules read: did you mean \"Classes=\"?"_s,
            u"  column 54: Classes=: missing: no class can use the item"_s, u"Line 4: Ring of Nobody"_s,
            u"  column 23: Classes=WRR: no class token: WRR"_s};
        QCOMPARE(caption->accessibleDescription().split(u'\n'), notes);
        QCOMPARE(caption->toolTip().split(u'\n'), notes);
        // The mark is a label inside the caption label, so it is found as its child, and there
        // must be exactly one.
        const QList<QLabel*> marks = caption->findChildren<QLabel*>();
        QCOMPARE(marks.size(), 1);
        QVERIFY(marks.first()->isVisible() && !marks.first()->pixmap().isNull());
        // A child's geometry is given in its parent's coordinates, so it is compared with the
        // caption's rect() and not with its geometry().
        QVERIFY(caption->rect().contains(marks.first()->geometry()));

        // A file whose every line has a class: no mark and no notes.
        m_calculator->writeFile(u"itemdata/ear.txt"_s, AmberEarring.toUtf8());
        m_calculator->click(calculatorName::LoadSlotItems);
        // Asks the label found before the reload, so this step relies on the mark being hidden and
        // kept, not deleted.
        QVERIFY(!marks.first()->isVisible());
        QCOMPARE(caption->toolTip(), QString());
        QCOMPARE(caption->accessibleDescription(), QString());
    }

    // The report's lines explain their ratings without effect bonus; its headers show themselves.
    void reportToolTips()
    {
        // The class has to be chosen before the race, because a new class refills the race box and
        // drops its choice.
        m_calculator->choose(calculatorName::ReportClass, u"Warrior"_s);
        m_calculator->choose(calculatorName::ReportRace, u"Barbarian"_s);
        m_calculator->choose(calculatorName::ReportCount, u"All"_s);
        m_calculator->click(calculatorName::BestItems);
        const QAbstractItemModel& report = model(calculatorName::Report);
        const QStringList lines = m_calculator->lines(calculatorName::Report);
        QCOMPARE(lines.mid(0, 4),
                 (QStringList{u"EAR SLOT"_s, u"43 --- "_s + AmberEarring, u"40 --- "_s + EarOfTheBear, QString()}));
        QCOMPARE(toolTip(report, 0), QStringList{u"EAR SLOT"_s});
        const QStringList bear = toolTip(report, 2);
        QCOMPARE(bear.mid(0, 3), (QStringList{lines[2], QString(), u"Rated for Warrior without effect bonus:"_s}));
        QVERIFY(bear.contains(u"Effect: Growl, rating 3: no effect bonus in this ranking: 0"_s));
        // Growl, which adds 99 in the slot list, adds 0 here, so the total agrees with the 40 in
        // front of the report's line.
        QCOMPARE(bear.last(), u"Total 40"_s);
        QVERIFY(!report.index(3, 0).data(Qt::ToolTipRole).isValid());   // the empty line closing the section
    }

    // The rating display explains the editor rating after "&Calculate Item" and after loading a line.
    void ratingDisplayToolTip()
    {
        auto* display = m_calculator->control<QLabel>(calculatorName::RatingDisplay);
        // Box 0 takes the item's name and box 1 its STR. No class is ticked yet, so the first
        // calculation gives no number, and the tooltip tells why.
        m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 0), u"Typed by hand"_s);
        m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 1), u"2"_s);
        m_calculator->click(calculatorName::CalculateItem);
        QCOMPARE(display->text(), u"N/P"_s);
        QCOMPARE(display->toolTip(), u"N/P: neither the class tick Warrior nor All is ticked"_s);

        m_calculator->click(mv::indexedName(calculatorName::ClassTicks, 1));
        m_calculator->click(calculatorName::CalculateItem);
        // 2 × 20 = 40. A weight left empty counts as 0 and still gets its row; other fields left
        // empty get none.
        QCOMPARE(display->toolTip().split(u'\n'),
                 (QStringList{u"Editor rating for Warrior:"_s, u"STR: 2 × 20: +40"_s,
                              u"Wgt: 0 (none given) within the limit 10: 0"_s, u"Total 40"_s}));

        m_calculator->click(calculatorName::LoadSlotItems);
        // Loading the list takes the old explanation away; clicking a line then brings that line's
        // own, with the same total of 14 as in its list tooltip.
        QVERIFY(display->toolTip().isEmpty());
        m_calculator->clickLine(2);
        QCOMPARE(display->text(), u"14"_s);
        QCOMPARE(display->toolTip().split(u'\n').last(), u"Total 14, overweight"_s);
    }

    // The rating display's tooltip shows the breakdown as plain text, though a typed name looks like markup.
    void ratingDisplayToolTipIsPlain()
    {
        auto* display = m_calculator->control<QLabel>(calculatorName::RatingDisplay);
        m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 0), u"Typed by hand"_s);
        m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 19), u"<i>Glow</i>"_s);
        // An effect gets its row in the breakdown through its name, typed in box 19, and its
        // rating, chosen here. Class tick 0 is All, which is enough for the Warrior to be rated.
        m_calculator->click(mv::indexedName(calculatorName::EffectOptions, 2));
        m_calculator->click(mv::indexedName(calculatorName::ClassTicks, 0));
        m_calculator->click(calculatorName::CalculateItem);
        QVERIFY(display->toolTip().contains(u"<i>Glow</i>"_s));
        const QPoint at = display->rect().center();
        // The event is sent straight to the label, so the test needs no mouse and no waiting: the
        // tooltip is up when sendEvent() returns.
        QHelpEvent hover(QEvent::ToolTip, at, display->mapToGlobal(at));
        QApplication::sendEvent(display, &hover);
        QVERIFY(QToolTip::isVisible());
        QTextDocument shown;
        // Renders the tooltip as a reader sees it. Were the name taken as markup, its tags would
        // vanish and "Glow" alone would remain; line breaks that are lost would fail the
        // comparison too.
        shown.setHtml(QToolTip::text());
        QCOMPARE(shown.toPlainText(), display->toolTip());
    }

    // "%1" to "%9" in an item or effect name stand in the tooltips as written.
    void placeholdersInToolTips_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("other");
        // The second mark is the next digit, and 9 wraps round to 1. QString::arg() fills the
        // lowest mark it finds, so a chained call can hit text inserted before: "%1 %2" with "%1"
        // and then "x" becomes "x %2".
        for (int digit = 1; digit <= 9; ++digit)
            QTest::addRow("%%%d", digit) << u'%' + QString::number(digit) << u'%' + QString::number(digit % 9 + 1);
    }
    void placeholdersInToolTips()
    {
        QFETCH(QString, mark);
        QFETCH(QString, other);
        const QString effect = u"Haste "_s + mark + u" of "_s + other;
        // Joined with + and not with arg(), so the marks reach the file untouched.
        const QString record = u"Ring "_s + mark + u" of "_s + other + u"; STR=1; Effect="_s + effect
                               + u", 2; Classes=All; Race=All; "_s;
        m_calculator->writeFile(u"itemdata/ear.txt"_s, (record + u"\r\n"_s).toUtf8());
        m_calculator->click(calculatorName::LoadSlotItems);
        const QStringList tip = toolTip(model(calculatorName::SlotList), 0);
        QVERIFY(!tip.isEmpty());
        QVERIFY2(tip.first().endsWith(u" --- "_s + record), qPrintable(tip.first()));
        const QString effectLine = u"Effect: "_s + effect + u", rating 2: Effect 2 +50"_s;
        QVERIFY2(tip.join(u'\n').contains(effectLine), qPrintable(tip.join(u'\n')));

        // The editor's explanation is checked as well, since the names pass through the editor's
        // boxes on their way to it.
        m_calculator->clickLine(0);
        const QString display = m_calculator->control<QLabel>(calculatorName::RatingDisplay)->toolTip();
        QVERIFY2(display.contains(effectLine), qPrintable(display));
    }

private:
    // The view keeps the model; the tests take this reference after the click that fills the list.
    const QAbstractItemModel& model(const QString& list) const
    {
        return *m_calculator->control<QAbstractItemView>(list)->model();
    }
    // A row without a tooltip gives a list of one empty string, not an empty list, so a test for
    // an absent tooltip must ask the role's value itself.
    static QStringList toolTip(const QAbstractItemModel& model, int row)
    {
        return model.index(row, 0).data(Qt::ToolTipRole).toString().split(u'\n');
    }

    std::unique_ptr<CalculatorFixture> m_calculator;
};

QTEST_MAIN(ExplainTest)
#include "tst_line_explanation.moc"

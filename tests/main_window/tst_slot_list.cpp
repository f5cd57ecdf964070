// Listing a slot for a class, and loading a listed item into the editor.
#include "tests/support/calculator_fixture.h"
#include "tests/support/test_data.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <memory>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

using namespace fixture;

// Drives the calculator's main window through simulated clicks and keys, and checks what a slot
// listing shows, how its lines reach the editor and how its tooltips look. Tests reach the window
// through one shared fixture, which is built anew before each test row and dropped after it, so no
// row inherits a selection, edits or scroll position. A typical test writes or picks a slot file,
// lists it, acts on a line, then compares the list, the editor fields, the rating or the message
// boxes with expected text. The _data methods supply the rows to the test of the same name.
class SlotListTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, not just once per function, so a row may write slot
    // files and edit freely.
    void init() { m_calculator = std::make_unique<CalculatorFixture>(testsupport::testData()); }
    // Runs even when a row has failed, so the window of one row is gone before the next is built
    // and cannot show up among the application's top-level widgets.
    void cleanup() { m_calculator.reset(); }

    void listing_data();
    void listing();
    void slotFileFaults_data();
    void slotFileFaults();
    void lineFillsEditor_data();
    void lineFillsEditor();
    void keyboardSelectionFillsEditor();
    void keyLoadsLine_data();
    void keyLoadsLine();
    void listingShowsTop();
    void longLinesShownWhole_data();
    void longLinesShownWhole();
    void tabbingIntoListKeepsEditor();
    void toolTipShowsMarkupAsItStands();
    void toolTipStaysOnScreen_data();
    void toolTipStaysOnScreen();

private:
    void fillEditorByHand();
    // The name must belong to an existing control, since the result is used at once. isVisible()
    // is also false while a parent is hidden, so this answers whether the user can see the
    // control, not just whether it was hidden itself.
    bool shown(const QString& name) { return m_calculator->control(name)->isVisible(); }

    // Holds a window only between init() and cleanup(); the helpers above use it without a check.
    std::unique_ptr<CalculatorFixture> m_calculator;
};

// Leaves the editor in a state no listed item has: a typed name, a clicked first class tick and a
// calculated rating. Tests use it to tell whether a later action replaced the editor's content or
// left it alone. The tick is clicked, not set, so its result depends on the tick's state before.
void SlotListTest::fillEditorByHand()
{
    m_calculator->type(mv::indexedName(calculatorName::FieldBoxes, 0), u"Typed by hand"_s);
    m_calculator->click(mv::indexedName(calculatorName::ClassTicks, 0));
    m_calculator->click(calculatorName::CalculateItem);
}

// The three rows list by different controls from the same start, Ear and Warrior: the button keeps
// both, a class option changes only the class, a slot option only the slot. Lines are expected in
// falling order of rating. In the Neck rows each STA point counts 10 for a Warrior, so STA=7 gives
// "70 --- ". Lines for HUM and for OGR stand together, as the race does not filter the list.
void SlotListTest::listing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Load Slot items") << QString(calculatorName::LoadSlotItems) << u"Ear Slot for Warrior Class"_s
                                     << WarriorEar;
    QTest::newRow("class option") << mv::indexedName(calculatorName::ClassOptions, 11) << u"Ear Slot for Mage Class"_s
                                  << QStringList{u"82 --- "_s + SagesStud,
                                                 u"5 --- "_s + AmberEarring};
    QTest::newRow("slot option") << mv::indexedName(calculatorName::SlotOptions, 1) << u"Neck Slot for Warrior Class"_s
                                 << QStringList{u"100 --- Collar of Ten; STA=10; Classes=WAR; Race=HUM; "_s,
                                                u"90 --- Choker of Nine; STA=9; Classes=WAR; Race=OGR; "_s,
                                                u"80 --- Amulet of Eight; STA=8; Classes=All; Race=All; "_s,
                                                u"70 --- Torc of Seven; STA=7; Classes=WAR; Race=HUM, OGR; "_s,
                                                u"60 --- Pendant of Six; STA=6; Classes=WAR; Race=HUM; "_s};
}

void SlotListTest::listing()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QStringList, lines);
    fillEditorByHand();
    // An item with a name but no values rates 0. The check makes sure the display holds something,
    // so that the empty display expected after the listing proves it was cleared.
    QCOMPARE(m_calculator->control<QLabel>(calculatorName::RatingDisplay)->text(), u"0"_s);

    m_calculator->click(control);
    QCOMPARE(m_calculator->caption(), caption);
    QCOMPARE(m_calculator->lines(calculatorName::SlotList), lines);
    QVERIFY(shown(calculatorName::SlotList));
    QVERIFY(!shown(calculatorName::Report));
    QVERIFY(m_calculator->control(calculatorName::PrintItems)->isEnabled());
    // Listing must also empty the editor: the typed name, the tick and the rating set by
    // fillEditorByHand() are all gone.
    QVERIFY(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text().isEmpty());
    QVERIFY(!m_calculator->control<QAbstractButton>(mv::indexedName(calculatorName::ClassTicks, 0))->isChecked());
    QVERIFY(m_calculator->control<QLabel>(calculatorName::RatingDisplay)->text().isEmpty());
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

// A slot file that is missing or cannot be read lists nothing and says which file it is.
void SlotListTest::slotFileFaults_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << false;
    QTest::newRow("unreadable") << true;
}

void SlotListTest::slotFileFaults()
{
    QFETCH(bool, present);
    const QString faceFile = m_calculator->path(u"itemdata/face.txt"_s);
    // A folder where the file should be cannot be read, not even by root.
    if (present)
        QVERIFY(QDir().mkdir(faceFile));
    // Lists the Ear slot first, so that the Face listing has lines to replace; old lines left
    // standing after the failed read would fail the check for an empty list.
    m_calculator->click(calculatorName::LoadSlotItems);

    m_calculator->click(mv::indexedName(calculatorName::SlotOptions, 2));
    QCOMPARE(m_calculator->caption(), u"Face Slot for Warrior Class"_s);
    QVERIFY(m_calculator->lines(calculatorName::SlotList).isEmpty());
    QVERIFY(shown(calculatorName::SlotList));
    QVERIFY(m_calculator->control(calculatorName::PrintItems)->isEnabled());
    // Exactly one box for both clicks: the Ear listing raises none, and the Face fault is told
    // once, with the full path of the file.
    QCOMPARE(m_calculator->boxes.shown.size(), 1);
    const QString box = m_calculator->boxes.firstShown();
    QVERIFY2(box.startsWith(u"Load Error | stop | "_s) && box.contains(faceFile), qPrintable(box));
}

// An expected editor is 20 field texts followed by five summaries of the options, ticks and
// rating, where "x" marks a control that is on. For example "check2 .x.x..........." has the ticks
// with index 1 and 3 on, while the amber item, which is for all, has only index 0 on. The rating
// is the one for the chosen class, so Amber Earring gives 5 here for a Mage though it gives 43 for
// a Warrior.
void SlotListTest::lineFillsEditor_data()
{
    QTest::addColumn<QString>("classOption");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("editor");
    QTest::addColumn<bool>("editedAndClickedAgain");
    QStringList bear(20);
    bear[0] = u"Ear of the Bear"_s;
    bear[2] = u"3"_s;
    bear[8] = u"0.5"_s;
    bear[10] = u"+5"_s;
    bear[19] = u"Growl"_s;
    bear << u"Option2 ..x"_s << u"Check1 xx.."_s << u"check2 .x.x..........."_s
         << u"check3 .x.x........."_s << u"rating 139"_s;
    QTest::newRow("effect, flags, classes and races")
        << mv::indexedName(calculatorName::ClassOptions, 1) << 0 << bear << false;
    // The selected line clicked once more brings back what the edits changed.
    QTest::newRow("selected line clicked after edits")
        << mv::indexedName(calculatorName::ClassOptions, 1) << 0 << bear << true;

    QStringList amber(20);
    amber[0] = u"Amber Earring"_s;
    amber[1] = u"2"_s;
    amber[9] = u"1"_s;
    amber << u"Option2 ..."_s << u"Check1 ...."_s << u"check2 x.............."_s
          << u"check3 x............"_s << u"rating 5"_s;
    QTest::newRow("for all, no effect") << mv::indexedName(calculatorName::ClassOptions, 11) << 1 << amber << false;
}

void SlotListTest::lineFillsEditor()
{
    QFETCH(QString, classOption);
    QFETCH(int, row);
    QFETCH(QStringList, editor);
    QFETCH(bool, editedAndClickedAgain);
    m_calculator->click(classOption);
    // Kept to show below that loading a line leaves the list itself unchanged.
    const QStringList lines = m_calculator->lines(calculatorName::SlotList);

    m_calculator->clickLine(row);
    if (editedAndClickedAgain) {
        fillEditorByHand();
        // Without a real difference here, the final comparison would pass even if the second click
        // did nothing.
        QVERIFY(m_calculator->editorState() != editor);
        // The line is already selected, so this click changes no selection; the reload has to come
        // from the click itself.
        m_calculator->clickLine(row);
    }
    QCOMPARE(m_calculator->editorState(), editor);
    QCOMPARE(m_calculator->lines(calculatorName::SlotList), lines);
    QVERIFY(m_calculator->control<QAbstractButton>(classOption)->isChecked());
    QVERIFY(m_calculator->boxes.shown.isEmpty());
}

void SlotListTest::keyboardSelectionFillsEditor()
{
    m_calculator->click(calculatorName::LoadSlotItems);
    m_calculator->clickLine(0);
    QTest::keyClick(m_calculator->control(calculatorName::SlotList), Qt::Key_Down);
    QCOMPARE(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text(),
             u"Amber Earring"_s);
    QCOMPARE(m_calculator->control<QLabel>(calculatorName::RatingDisplay)->text(), u"43"_s);
}

// Each key gets two rows, six in all. With selectedBefore the line is already selected and the key
// must reload it; without it the line is only current and the key must load it for the first time.
void SlotListTest::keyLoadsLine_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("selectedBefore");
    for (const auto& [name, key] : {std::pair{"Space", Qt::Key_Space}, std::pair{"Return", Qt::Key_Return},
                                    std::pair{"Enter", Qt::Key_Enter}}) {
        QTest::addRow("%s on the selected line", name) << int(key) << true;
        QTest::addRow("%s on the line Tab made current", name) << int(key) << false;
    }
}

// Space or Enter on a line loads it as a click does: the selected line once more, after edits, or the
// line the focus stands on.
void SlotListTest::keyLoadsLine()
{
    QFETCH(int, key);
    QFETCH(bool, selectedBefore);
    m_calculator->click(calculatorName::LoadSlotItems);
    auto* list = m_calculator->control<QAbstractItemView>(calculatorName::SlotList);
    if (selectedBefore)
        m_calculator->clickLine(1);
    // Comes after the click on the line, as that click would overwrite the typed values. It also
    // takes the focus away from the list, which is why the branch below sets it again.
    fillEditorByHand();
    if (selectedBefore) {
        list->setFocus();
    } else {
        // Slot option 14 stands right before the list in the tab order. Setting the focus there
        // does not choose the slot, so the listing stays as it is.
        m_calculator->control(mv::indexedName(calculatorName::SlotOptions, 14))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text(),
                 u"Typed by hand"_s);
    }
    QTest::keyClick(list, Qt::Key(key));
    // The selected row is 1 and the row Tab makes current is 0, so the two cases expect different
    // items: Amber Earring with 43, or Ear of the Bear with 139.
    const int row = selectedBefore ? 1 : 0;
    QCOMPARE(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text(),
             row ? u"Amber Earring"_s : u"Ear of the Bear"_s);
    QCOMPARE(m_calculator->control<QLabel>(calculatorName::RatingDisplay)->text(), row ? u"43"_s : u"139"_s);
    QCOMPARE(list->currentIndex().row(), row);
}

// Load Slot items shows the top of the list, where the best lines stand, wherever the list was scrolled.
void SlotListTest::listingShowsTop()
{
    QByteArray many;
    for (int line = 0; line < 60; ++line)
        many += u"Band %1; STR=%1; Classes=All; Race=All; \r\n"_s.arg(line, 2, 10, QLatin1Char('0')).toUtf8();
    m_calculator->writeFile(u"itemdata/ear.txt"_s, many);
    m_calculator->click(calculatorName::LoadSlotItems);
    auto* list = m_calculator->control<QAbstractItemView>(calculatorName::SlotList);
    // Item views put off their layout, so the scroll range is only right once pending events have
    // run.
    QApplication::processEvents();
    // Sixty lines must overflow the view; if they all fitted, the scroll bar would stay at 0 and
    // the test would prove nothing.
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    m_calculator->click(calculatorName::LoadSlotItems);
    QApplication::processEvents();
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    QCOMPARE(list->indexAt(QPoint(1, 1)).row(), 0);
}

// Every line is listed whole with the list scrolling sideways to its end, up to a length that would
// make painting slow; a longer line shows its start. The tooltip holds what the list shows, in rows.
void SlotListTest::longLinesShownWhole_data()
{
    // The limit is 4000 characters for the whole line, not for the piece. The record holds 41
    // characters before the piece and the rating with " --- " takes 8, so a piece of 3951 makes
    // exactly 4000 and one of 3952 makes 4001, the first length to be cut. A change to the
    // record's text or its rating moves these numbers.
    QTest::addColumn<int>("pieceLength");
    QTest::addColumn<bool>("cut");
    QTest::newRow("wider than the list") << 300 << false;
    QTest::newRow("at the limit") << 3951 << false;
    QTest::newRow("one beyond the limit") << 3952 << true;
    QTest::newRow("a megabyte") << 1024 * 1024 << true;
}

void SlotListTest::longLinesShownWhole()
{
    QFETCH(int, pieceLength);
    QFETCH(bool, cut);
    const QString record = u"Long Band; STR=9; Classes=All; Race=All; "_s + QString(pieceLength, u'x');
    m_calculator->writeFile(u"itemdata/ear.txt"_s, (record + u"\r\n"_s + AmberEarring).toUtf8());
    m_calculator->click(calculatorName::LoadSlotItems);

    QCOMPARE(m_calculator->window().printableLines().size(), 2);
    // printableLines() gives the line uncut, while lines() gives what the list shows; the cut
    // concerns only the latter.
    const QString whole = m_calculator->window().printableLines().first();
    QVERIFY(whole.endsWith(record));
    // Ties the column to the real length, so a row whose numbers no longer meet the limit fails
    // here and not in a later, less clear check.
    QCOMPARE(whole.size() > 4000, cut);
    QCOMPARE(m_calculator->lines(calculatorName::SlotList).size(), 2);
    const QString shown = m_calculator->lines(calculatorName::SlotList).first();
    QCOMPARE(shown, cut ? whole.first(4000) + u'…' : whole);
    auto* list = m_calculator->control<QAbstractItemView>(calculatorName::SlotList);
    // The tooltip opens with the line; its explanation follows after an empty line. However long the
    // record, the tooltip stays short enough to show at once.
    const QString wholeTip = list->model()->index(0, 0).data(Qt::ToolTipRole).toString();
    QVERIFY2(wholeTip.size() < 20000, qPrintable(QString::number(wholeTip.size())));
    const QString tip = wholeTip.section(u"\n\n"_s, 0, 0);
    QCOMPARE(QString(tip).remove(u'\n'), shown);
    // Joined rows alone would also match a tooltip in one endless row. This asks for at least one
    // row per 200 characters, so 20 rows for a line of 4000.
    QVERIFY(tip.split(u'\n').size() >= shown.size() / 200);
    // The scroll bar's maximum plus the visible width is how far right the user can see; it must
    // cover the full text width in the list's font.
    const int reach = list->horizontalScrollBar()->maximum() + list->viewport()->width();
    QVERIFY2(reach >= list->fontMetrics().horizontalAdvance(shown), qPrintable(QString::number(reach)));

    m_calculator->clickLine(0);
    QCOMPARE(m_calculator->control<QLineEdit>(mv::indexedName(calculatorName::FieldBoxes, 0))->text(), u"Long Band"_s);
    QCOMPARE(m_calculator->window().printableLines().value(0), whole);

    // A slot of short lines listed next does not scroll sideways as far as the long line did.
    m_calculator->click(mv::indexedName(calculatorName::SlotOptions, 1));
    QApplication::processEvents();
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
}

// Passing through the list with Tab selects nothing, so what the user typed stays.
void SlotListTest::tabbingIntoListKeepsEditor()
{
    m_calculator->click(calculatorName::LoadSlotItems);
    fillEditorByHand();
    const QStringList typed = m_calculator->editorState();
    // The Tab has to start at the widget right before the list; the focus check below fails if the
    // tab order changes.
    QWidget* before = m_calculator->control(mv::indexedName(calculatorName::SlotOptions, 14));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_calculator->control(calculatorName::SlotList));
    QCOMPARE(m_calculator->editorState(), typed);
}

// An item file is the player's own text: what looks like markup in a record is shown, not obeyed.
void SlotListTest::toolTipShowsMarkupAsItStands()
{
    m_calculator->writeFile(u"itemdata/ear.txt"_s, "<b>Bold</b> Band; STR=1; Classes=All; Race=All; \r\n");
    m_calculator->click(calculatorName::LoadSlotItems);
    auto* list = m_calculator->control<QAbstractItemView>(calculatorName::SlotList);
    const QModelIndex line = list->model()->index(0, 0);
    const QPoint at = list->visualRect(line).center();
    // The event goes to the viewport, not the list, as item views handle tooltips there, and the
    // position is in the viewport's coordinates.
    QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &hover);

    QVERIFY(QToolTip::isVisible());
    QTextDocument shown;
    // The tooltip's text is read as Qt renders it. Had the record's "<b>" been left unescaped, it
    // would turn into formatting and be missing from the plain text.
    shown.setHtml(QToolTip::text());
    QCOMPARE(shown.toPlainText(), line.data(Qt::ToolTipRole).toString());
    QVERIFY(shown.toPlainText().contains(u"<b>Bold</b> Band"_s));
}

void SlotListTest::toolTipStaysOnScreen_data()
{
    QTest::addColumn<QString>("piece");
    QString words;
    // The phrase has 27 characters, so the loop stops after 56 rounds at 1512. Its tags and "&"
    // check the escaping along with the wrapping.
    while (words.size() < 1500)
        words += u"glows <i>softly</i> & hums "_s;
    QTest::newRow("a long piece of words") << words;
    // With no blank in it, this piece offers word wrapping no place to break, so the row must be
    // broken inside the run.
    QTest::newRow("a long piece without a blank") << QString(3000, u'x');
}

// However long a line's findings, its tooltip wraps them within the screen; what does not fit the
// screen's height gives way to "…", and all that is shown stands as in the line's text.
void SlotListTest::toolTipStaysOnScreen()
{
    QFETCH(QString, piece);
    m_calculator->writeFile(u"itemdata/ear.txt"_s,
                            (u"Odd Band; STR=1; "_s + piece + u"; Classes=All; Race=All; "_s).toUtf8());
    m_calculator->click(calculatorName::LoadSlotItems);
    auto* list = m_calculator->control<QAbstractItemView>(calculatorName::SlotList);
    const QModelIndex line = list->model()->index(0, 0);
    const QString tip = line.data(Qt::ToolTipRole).toString();
    // Makes sure the long piece reaches the tooltip's text at all before its size on screen is
    // judged.
    QVERIFY(tip.contains(piece.first(200)));
    const QPoint at = list->visualRect(line).center();
    QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &hover);

    QVERIFY(QToolTip::isVisible());
    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // QToolTip gives no access to its widget, so it is found among the top-level windows by
        // the object name Qt gives it. A hidden one does not count.
        if (window->objectName() == u"qtooltip_label" && window->isVisible())
            shown = window;
    }
    QVERIFY(shown);
    const QRect screen = shown->screen()->availableGeometry();
    // Qt keeps a tooltip that fits the screen inside it; where exactly depends on the platform's frames.
    const QSize size = shown->size();
    QVERIFY2(
        size.width() <= screen.width() && size.height() <= screen.height(),
        qPrintable(u"%1x%2 on %3x%4"_s.arg(size.width()).arg(size.height()).arg(screen.width()).arg(screen.height())));
    QTextDocument text;
    text.setHtml(QToolTip::text());
    QString shownText = text.toPlainText();
    // Drops the row break and the "…" that stand for text left out, two characters, since they are
    // not part of the line's own text.
    if (shownText.endsWith(u"\n…"_s))
        shownText.chop(2);
    // An almost empty tooltip would fit the screen and match the start of any text, so a fair
    // amount must be shown.
    QVERIFY(shownText.size() > 500);
    // Wrapping adds row breaks that the line's text lacks, so they are removed before comparing.
    // Only the start has to match, as the end may have been cut.
    QVERIFY(tip.startsWith(QString(shownText).remove(u'\n')) ||
            QString(tip).remove(u'\n').startsWith(QString(shownText).remove(u'\n')));
}

// Supplies main() with a QApplication, which must exist before any widget is made.
QTEST_MAIN(SlotListTest)
#include "tst_slot_list.moc"

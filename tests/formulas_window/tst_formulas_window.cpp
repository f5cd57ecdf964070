/*
 * Drives the formulas window and its load and save dialogs with simulated clicks and keys, and
 * holds the fields, the formula set, the files on disk and the message boxes against each other.
 * The init() slot makes a fixture from the test data, and startProgram() starts it and takes the
 * pointers to the set and the window that the tests use. Edits are checked in both directions,
 * from field to set and from set to field. Tests of refused or failed actions record the set or
 * the folder first and compare afterwards, and the fixture's boxes record the notices instead of a
 * user reading them.
 */
#include "app/start_up.h"
#include "core/app_folder.h"
#include "core/formula_set.h"
#include "core/vocabulary.h"
#include "formulas_window/formulas_window.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/formulas_window_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_data.h"
#include "tests/support/test_files.h"
#include "widgets/shown_line.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace formulasName = mv::objectNames::formulas;
namespace dialogName = mv::objectNames::formulaFile;

using namespace mv;
using namespace testsupport;
using Icon = MessageBoxes::Icon;

namespace {

// Opens the file by its raw bytes, so that a name that is not valid UTF-8 can be reached too. A
// file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readNative(const QByteArray& path)
{
    QByteArray bytes;
    if (FILE* file = std::fopen(path.constData(), "rb")) {
        char block[4096];
        // fread() returns 0 at the end of the file and on an error alike, and either ends the
        // loop. The last block is usually shorter than the buffer, so only the bytes read are
        // appended.
        for (size_t read; (read = std::fread(block, 1, sizeof block, file)) > 0;)
            bytes.append(block, qsizetype(read));
        std::fclose(file);
    }
    return bytes;
}

// Judges by the background the palette gives the field: a hue from 35 to 50 degrees with strong
// saturation. White and grey have no hue, which Qt reports as -1, so a field in ordinary colours
// is not amber.
bool isAmber(const QLineEdit* field)
{
    const QColor base = field->palette().color(QPalette::Base);
    return base.hue() >= 35 && base.hue() <= 50 && base.saturation() > 200;
}

// Replaces the field's text the way the user does, so that the edit signals fire.
void type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    // Typing an empty text would send no key and leave the old text, so the selected text is
    // deleted with Backspace instead.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

} // namespace

class FormulasWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for each data row as
    // well, so no row sees the edits or files of another.
    void init();
    void cleanup();

    void controlsStandWhereTheyBelong();
    void startUpLoadsTheStandardFile();
    void badStandardFileKeepsTheBuiltInValues_data();
    void badStandardFileKeepsTheBuiltInValues();
    void editsGoIntoTheSetAtOnce();
    void hidingKeepsUnsavedEdits_data();
    void hidingKeepsUnsavedEdits();
    void standardFormulasReplaceEdits();
    void brokenStandardFileKeepsEdits();
    void dialogsReplaceEachOther_data();
    void dialogsReplaceEachOther();
    void nameIsTakenFromTheList_data();
    void nameIsTakenFromTheList();
    void arrowKeysTakeTheName();
    void tabbingIntoTheListKeepsTheTypedName();
    void saveAndLoadRoundTrip();
    void nameThatIsNotUtf8IsListedAndLoaded();
    void listedNameInCapitalsIsThatFile();
    void refusedNames_data();
    void refusedNames();
    void failedLoadKeepsTheSet_data();
    void failedLoadKeepsTheSet();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void cancelChangesNothing();
    void enterAndEscape_data();
    void enterAndEscape();
    void textsThatAreNoNumberAreAmber_data();
    void textsThatAreNoNumberAreAmber();
    void longEntryShowsItsStart_data();
    void longEntryShowsItsStart();

private:
    void startProgram();
    QString formulaFolderPath() const { return formulaFolder(m_fixture->app.root()); }
    QLineEdit* field(int index) const { return m_fixture->field(index); }
    QPushButton* button(QWidget* window, const QString& name) const { return m_fixture->button(window, name); }
    // Exactly one box came: a stop notice under the title whose text holds every fragment.
    void checkOneStopBox(const QString& title, const QStringList& fragments) const;

    // Owns what the two pointers below refer to.
    std::unique_ptr<FormulasWindowFixture> m_fixture;
    // Borrowed from the fixture, and taken anew by startProgram() after each start. Not to be used
    // once cleanup() has dropped the fixture.
    FormulaSet* m_set = nullptr;
    FormulasWindow* m_window = nullptr;
};

void FormulasWindowTest::init()
{
    m_fixture = std::make_unique<FormulasWindowFixture>(testData());
    startProgram();
}

void FormulasWindowTest::cleanup()
{
    m_fixture.reset();
}

// Called by init(), and a second time by badStandardFileKeepsTheBuiltInValues() once it has
// changed the standard file. The pointers are fetched after start(), never before it.
void FormulasWindowTest::startProgram()
{
    m_fixture->start();
    m_set = &m_fixture->set();
    m_window = m_fixture->window;
}

void FormulasWindowTest::checkOneStopBox(const QString& title, const QStringList& fragments) const
{
    // The count comes first: with no box there would be no first text to look at, and a second box
    // is a failure too.
    QCOMPARE(m_fixture->boxes.shown.size(), 1);
    const QString& shown = m_fixture->boxes.firstShown();
    // An entry made with an empty text serves as the beginning that notices with this title and
    // icon share. The fragments are then looked for in the whole entry.
    QVERIFY2(shown.startsWith(ScriptedMessageBoxes::entry(title, Icon::Stop, QString())), qPrintable(shown));
    for (const QString& fragment : fragments)
        QVERIFY2(shown.contains(fragment), qPrintable(shown));
}

void FormulasWindowTest::controlsStandWhereTheyBelong()
{
    QCOMPARE(m_window->objectName(), formulasName::Window);
    QCOMPARE(m_window->windowTitle(), u"Morvandel Item Calculator - Calculation Formulas");
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    QVERIFY(!m_window->isVisible());

    for (int index = 0; index < FormulaCount; ++index) {
        QVERIFY2(field(index), qPrintable(QString::number(index)));
        // The window is still hidden, so isVisible() would be false for all fields. isVisibleTo()
        // tells whether a field would show if the window did. The weapon entries have fields as
        // well, but hidden ones.
        QCOMPARE(field(index)->isVisibleTo(m_window), !formula::isWeaponEntry(index));
    }
    for (const CharacterClass& characterClass : vocabulary::classes()) {
        const auto* label =
            m_window->findChild<QLabel*>(mv::indexedName(formulasName::ClassCaptions, characterClass.row()));
        QVERIFY(label);
        QCOMPARE(label->text(), characterClass.name);
    }
    // The captions that go with the hidden weapon fields. The loop checks both sides: these three
    // texts are hidden, and labels with other texts are shown.
    const QStringList weaponLabels{u"Weapons"_s, u"Dam/Dly Ratio"_s, u"  1h     2h"_s};
    for (const QLabel* label : m_window->findChildren<QLabel*>())
        QCOMPARE(label->isVisibleTo(m_window), !weaponLabels.contains(label->text()));

    // expectedLines() gives a list, so the label's text is wrapped into a list of one, which also
    // demands that the file yields a single line.
    QCOMPARE(QStringList{m_window->findChild<QLabel*>(formulasName::Explanation)->text()},
             expectedLines(u"formulas_note.txt"_s));
    const std::pair<QLatin1StringView, QString> captions[] = {
        {formulasName::LoadFormulas, u"Load Formulas"_s},
        {formulasName::SaveFormulas, u"Save Formulas"_s},
        {formulasName::StandardFormulas, u"Standard Formulas"_s},
        {formulasName::Close, u"Close Formula Window"_s}};
    for (const auto& [name, caption] : captions)
        QCOMPARE(button(m_window, name)->text(), caption);

    // The window has to be shown first, since the walk below starts at the control that has the
    // focus in it, and that must be the close button.
    m_window->showWindow();
    QWidget* first = m_window->focusWidget();
    QCOMPARE(first, button(m_window, formulasName::Close));
    QStringList expected;
    for (int index = 0; index < FormulaCount; ++index) {
        if (!formula::isWeaponEntry(index))
            expected << mv::indexedName(formulasName::Fields, index);
    }
    expected << formulasName::LoadFormulas << formulasName::SaveFormulas << formulasName::StandardFormulas;
    QStringList tabOrder;
    // The focus chain is a ring, so the walk ends when it comes back to the first control. The
    // close button is therefore not in the expected list. Hidden fields and controls that Tab
    // skips are in the chain too and are filtered out.
    for (QWidget* next = first->nextInFocusChain(); next != first; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(m_window))
            tabOrder << next->objectName();
    }
    QCOMPARE(tabOrder, expected);
}

void FormulasWindowTest::startUpLoadsTheStandardFile()
{
    // The result is false when the standard file was loaded without trouble; the bad files below
    // give true.
    QVERIFY(!m_fixture->program->startUpLoad());
    // The built-in value of this entry is +20, so +25 shows that the file was really read.
    QCOMPARE(field(0)->text(), u"+25");
    QCOMPARE(field(1)->text(), u"+10");
    // A hidden weapon field has to follow the loaded file as well.
    QCOMPARE(field(formula::WeaponOneHanded)->text(), u"+12");
    QCOMPARE(m_set->entry(7), u"12");
    QVERIFY(m_fixture->boxes.shown.isEmpty());
}

void FormulasWindowTest::badStandardFileKeepsTheBuiltInValues_data()
{
    // A null array and an empty one differ here: isNull() is true only for the row that is to have
    // no file.
    QTest::addColumn<QByteArray>("contents");   // null: no file at all
    QTest::addColumn<QString>("fault");
    // The fault is an empty text, which any notice contains, so for this row only the title and
    // the path are really checked.
    QTest::newRow("missing") << QByteArray() << QString();
    QTest::newRow("too short") << QByteArray("0===+1\r\n1===+2\r\n") << u"2 lines"_s;
    QByteArray noSeparator;
    for (int index = 0; index < FormulaCount; ++index)
        noSeparator += (index == 4 ? QByteArray("4 +1") : QByteArray::number(index) + "===+1") + "\r\n";
    QTest::newRow("no separator") << noSeparator << u"line 5"_s;
}

void FormulasWindowTest::badStandardFileKeepsTheBuiltInValues()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, fault);
    const QString path = standardFormulaPath(m_fixture->app.root());
    // Removed for each row, so that the "missing" row is left without a file and the others start
    // from nothing.
    QFile::remove(path);
    if (!contents.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // init() has already started the program with the good file, so it is started again with the
    // changed one.
    startProgram();

    QVERIFY(m_fixture->program->startUpLoad());
    // A bad file must not be taken in part. In the "no separator" row the four lines before the
    // fault are valid and say +1, yet entry 0 stays at +20.
    QCOMPARE(m_set->entries(), builtInFormulas());
    QCOMPARE(field(0)->text(), u"+20");
    // The failed load is reported, but the calculator still comes up.
    QVERIFY(m_fixture->program->calculator().isVisible());
    checkOneStopBox(u"Load Error"_s, {path, fault});
}

void FormulasWindowTest::editsGoIntoTheSetAtOnce()
{
    m_window->showWindow();
    type(field(0), u"+40"_s);
    QCOMPARE(m_set->entry(0), u"+40");
    // Entry 16 * 13 + 7 is number 215. The blanks around the 3 have to reach the set as typed,
    // without trimming.
    type(field(16 * 13 + 7), u" 3 "_s);
    QCOMPARE(m_set->entry(16 * 13 + 7), u" 3 ");

    // The other direction: a change made in the set shows in the field, and in a hidden weapon
    // field just the same.
    m_set->setEntry(5, u"+7"_s);
    QCOMPARE(field(5)->text(), u"+7");
    m_set->setEntry(formula::WeaponTwoHanded, u"-12"_s);
    QCOMPARE(field(formula::WeaponTwoHanded)->text(), u"-12");
}

void FormulasWindowTest::hidingKeepsUnsavedEdits_data()
{
    QTest::addColumn<bool>("throughFrame");
    QTest::newRow("Close Formula Window") << false;
    QTest::newRow("frame close button") << true;
}

void FormulasWindowTest::hidingKeepsUnsavedEdits()
{
    QFETCH(bool, throughFrame);
    // A QPointer turns null when its object is deleted, so the check after closing tells a hidden
    // window from a destroyed one.
    QPointer<FormulasWindow> window = m_window;
    window->showWindow();
    type(field(3), u"+41"_s);
    // An unsaved change to an entry whose field is hidden has to survive as well.
    m_set->setEntry(formula::WeaponRatio, u"+3"_s);
    window->openSaveDialog();

    if (throughFrame)
        window->close();
    else
        QTest::mouseClick(button(window, formulasName::Close), Qt::LeftButton);
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    // The save dialog opened before must still be there after its window was hidden.
    QVERIFY(openFormulaDialog());

    window->showWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(field(3)->text(), u"+41");
    QCOMPARE(field(formula::WeaponRatio)->text(), u"+3");
    QCOMPARE(m_set->entry(3), u"+41");
}

void FormulasWindowTest::standardFormulasReplaceEdits()
{
    m_window->showWindow();
    type(field(0), u"+99"_s);
    // A hidden entry with a text that is no number, to see that the button replaces the entries
    // the user cannot see too.
    m_set->setEntry(formula::WeaponOneHanded, u"x"_s);
    QTest::mouseClick(button(m_window, formulasName::StandardFormulas), Qt::LeftButton);
    QCOMPARE(field(0)->text(), u"+25");
    QCOMPARE(field(formula::WeaponOneHanded)->text(), u"+12");
    QCOMPARE(m_set->entry(0), u"+25");
    QVERIFY(m_fixture->boxes.shown.isEmpty());
}

void FormulasWindowTest::brokenStandardFileKeepsEdits()
{
    const QString path = standardFormulaPath(m_fixture->app.root());
    // QFile::copy() does not overwrite, so the good file has to go before the broken one takes its
    // place.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::copy(formulaFolderPath() + u"/broken.for"_s, path));
    m_window->showWindow();
    type(field(0), u"+99"_s);
    const FormulaTexts before = m_set->entries();

    QTest::mouseClick(button(m_window, formulasName::StandardFormulas), Qt::LeftButton);
    QCOMPARE(m_set->entries(), before);
    QCOMPARE(field(0)->text(), u"+99");
    checkOneStopBox(u"Load Error"_s, {path, u"line 11"_s});
}

void FormulasWindowTest::dialogsReplaceEachOther_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("focused");
    // The rows pair each button with itself and with the other one. The last column is the control
    // that has the focus at first: the name box when saving, but Cancel when loading.
    QTest::newRow("save twice") << QString(formulasName::SaveFormulas) << QString(formulasName::SaveFormulas)
                                << QString(dialogName::SaveWindow) << "Save"
                                << "Save" << QString(dialogName::Name);
    QTest::newRow("load, then save") << QString(formulasName::LoadFormulas) << QString(formulasName::SaveFormulas)
                                     << QString(dialogName::SaveWindow) << "Save"
                                     << "Save" << QString(dialogName::Name);
    QTest::newRow("save, then load") << QString(formulasName::SaveFormulas) << QString(formulasName::LoadFormulas)
                                     << QString(dialogName::LoadWindow) << "Load Formula"
                                     << "Load" << QString(dialogName::Cancel);
    QTest::newRow("load twice") << QString(formulasName::LoadFormulas) << QString(formulasName::LoadFormulas)
                                << QString(dialogName::LoadWindow) << "Load Formula"
                                << "Load" << QString(dialogName::Cancel);
}

void FormulasWindowTest::dialogsReplaceEachOther()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    QFETCH(QString, action);
    QFETCH(QString, focused);
    m_window->showWindow();
    QTest::mouseClick(button(m_window, first), Qt::LeftButton);
    QWidget* earlier = openFormulaDialog();
    QVERIFY(earlier);
    // Text in the first dialog, so that the empty name box checked below shows that the second one
    // starts afresh.
    QTest::keyClicks(earlier->findChild<QLineEdit*>(dialogName::Name), u"typed"_s);

    QTest::mouseClick(button(m_window, second), Qt::LeftButton);
    // Only one of the two dialogs may be open at a time, even when the same button is pressed
    // twice.
    QCOMPARE(formulaDialogs().size(), 1);
    QWidget* open = openFormulaDialog();
    QCOMPARE(open->objectName(), dialog);
    QCOMPARE(open->windowTitle(), caption);
    QVERIFY(open->isVisible());
    // Without a close button in the frame, the dialog is left through its own buttons or keys.
    QVERIFY(!(open->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(open->minimumSize(), open->maximumSize());
    QCOMPARE(open->findChild<QLineEdit*>(dialogName::Name)->text(), QString());
    QCOMPARE(button(open, dialogName::Action)->text(), action);
    QCOMPARE(button(open, dialogName::Cancel)->text(), u"Cancel");
    QCOMPARE(open->findChild<QLabel*>(dialogName::Suffix)->text(), u".for");
    QCOMPARE(open->focusWidget()->objectName(), focused);

    QStringList listed;
    const auto* files = open->findChild<QListWidget*>(dialogName::Files);
    for (int row = 0; row < files->count(); ++row)
        listed << files->item(row)->text();
    // The order ignores case; sorted by character codes, "UPPER.FOR" would come before
    // "broken.for". The extension counts in capitals too.
    QCOMPARE(listed, (QStringList{"broken.for", "standard.for", "UPPER.FOR", "x.fortune.for"}));
}

void FormulasWindowTest::nameIsTakenFromTheList_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "standard.for" << "standard";
    // The name ends before the first ".for", not the last: "x.fortune.for" has one right after the
    // x, so only "x" is left.
    QTest::newRow(".for twice") << "x.fortune.for" << "x";
    QTest::newRow("capitals") << "UPPER.FOR" << "UPPER";
}

void FormulasWindowTest::nameIsTakenFromTheList()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    // Both dialogs have to behave alike. Opening the second replaces the first, so the pointers
    // are fetched anew in each round.
    for (QLatin1StringView opener : {formulasName::LoadFormulas, formulasName::SaveFormulas}) {
        QTest::mouseClick(button(m_window, opener), Qt::LeftButton);
        QWidget* dialog = openFormulaDialog();
        auto* nameBox = dialog->findChild<QLineEdit*>(dialogName::Name);
        // The typed text stands in the box first, so the click must replace it and not add to it.
        QTest::keyClicks(nameBox, u"typed"_s);
        auto* files = dialog->findChild<QListWidget*>(dialogName::Files);
        const QList<QListWidgetItem*> items = files->findItems(entry, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // A list receives its clicks on the viewport, and visualItemRect() is given in the
        // viewport's coordinates. The click goes to the middle of the item.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(items[0]).center());
        QCOMPARE(nameBox->text(), name);
    }
}

void FormulasWindowTest::arrowKeysTakeTheName()
{
    m_window->openLoadDialog();
    QWidget* dialog = openFormulaDialog();
    auto* files = dialog->findChild<QListWidget*>(dialogName::Files);
    auto* nameBox = dialog->findChild<QLineEdit*>(dialogName::Name);
    // The name follows the list's current item, however it became current: set by code here, then
    // moved by Down and End. The last file is "x.fortune.for", which gives "x" again.
    files->setCurrentRow(0);
    QCOMPARE(nameBox->text(), u"broken");
    QTest::keyClick(files, Qt::Key_Down);
    QCOMPARE(nameBox->text(), u"standard");
    QTest::keyClick(files, Qt::Key_End);
    QCOMPARE(nameBox->text(), u"x");
}

void FormulasWindowTest::tabbingIntoTheListKeepsTheTypedName()
{
    for (QLatin1StringView opener : {formulasName::LoadFormulas, formulasName::SaveFormulas}) {
        QTest::mouseClick(button(m_window, opener), Qt::LeftButton);
        QWidget* dialog = openFormulaDialog();
        dialog->activateWindow();
        // Tab moves the focus only in an active window, so the test waits for the activation
        // first.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* nameBox = dialog->findChild<QLineEdit*>(dialogName::Name);
        auto* files = dialog->findChild<QListWidget*>(dialogName::Files);
        nameBox->setFocus();
        QTest::keyClicks(nameBox, u"typed"_s);
        // The number of presses is limited, so that a list that Tab cannot reach fails the test
        // instead of keeping it in an endless loop. The key goes to whatever has the focus at that
        // moment.
        for (int tab = 0; tab < 4 && !files->hasFocus(); ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(files->hasFocus());
        // The list has a current item once it gets the focus, but unlike an arrow key this must
        // not overwrite the typed name.
        QVERIFY(files->currentItem());
        QCOMPARE(nameBox->text(), u"typed");
    }
}

void FormulasWindowTest::saveAndLoadRoundTrip()
{
    m_window->showWindow();
    QTest::mouseClick(button(m_window, formulasName::SaveFormulas), Qt::LeftButton);
    QWidget* save = openFormulaDialog();
    // Edits made while the dialog is open are saved too.
    type(field(0), u"+77"_s);
    // A hidden weapon entry, changed in the set because it has no field the user could reach.
    m_set->setEntry(formula::WeaponTwoHanded, u"-11"_s);
    // An entry may be empty. It is saved as "12===" and has to come back empty.
    type(field(12), QString());
    QTest::keyClicks(save->findChild<QLineEdit*>(dialogName::Name), u"my set"_s);
    QTest::mouseClick(button(save, dialogName::Action), Qt::LeftButton);
    QVERIFY(formulaDialogs().isEmpty());
    QVERIFY(m_fixture->boxes.shown.isEmpty());

    QFile written(formulaFolderPath() + u"/my set.for"_s);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    // The last line ends with a line break too, so the split gives one empty piece more than there
    // are entries. The carriage return stays at the end of each piece.
    QCOMPARE(lines.size(), FormulaCount + 1);
    QCOMPARE(lines[0], "0===+77\r");
    QCOMPARE(lines[12], "12===\r");
    QCOMPARE(lines[229], "229===-11\r");
    const FormulaTexts saved = m_set->entries();

    // The standard formulas come in between, so that the set differs from the saved one and the
    // load has something to bring back.
    QTest::mouseClick(button(m_window, formulasName::StandardFormulas), Qt::LeftButton);
    QCOMPARE(field(0)->text(), u"+25");

    QTest::mouseClick(button(m_window, formulasName::LoadFormulas), Qt::LeftButton);
    QWidget* load = openFormulaDialog();
    auto* files = load->findChild<QListWidget*>(dialogName::Files);
    // value(0) gives a null item if the file is not listed, and the name check below then fails.
    files->setCurrentItem(files->findItems(u"my set.for"_s, Qt::MatchExactly).value(0));
    QCOMPARE(load->findChild<QLineEdit*>(dialogName::Name)->text(), u"my set");
    QTest::mouseClick(button(load, dialogName::Action), Qt::LeftButton);
    QVERIFY(formulaDialogs().isEmpty());
    QVERIFY(m_fixture->boxes.shown.isEmpty());
    // Compares the whole set, which covers the empty entry and the hidden weapon entries.
    QCOMPARE(m_set->entries(), saved);
    QCOMPARE(field(0)->text(), u"+77");
    QCOMPARE(field(formula::WeaponTwoHanded)->text(), u"-11");
}

// A name that is not UTF-8 is listed, loaded and saved into by its own bytes.
void FormulasWindowTest::nameThatIsNotUtf8IsListedAndLoaded()
{
    // A lone byte E9 is not valid UTF-8. The name is built from bytes, since encoding it from a
    // QString would write the character as two bytes.
    const QByteArray cafe = QFile::encodeName(formulaFolderPath()) + "/caf\xE9.for";
    QFile standard(formulaFolderPath() + u"/standard.for"_s);
    QVERIFY(standard.open(QIODevice::ReadOnly));
    QByteArray changed = standard.readAll();
    // Only the first line changes: all up to the first carriage return is replaced, so entry 0
    // becomes +31 and tells this file from the standard one.
    changed = "0===+31" + changed.sliced(changed.indexOf('\r'));
    FILE* file = std::fopen(cafe.constData(), "wb");
    QVERIFY(file);
    QCOMPARE(std::fwrite(changed.constData(), 1, size_t(changed.size()), file), size_t(changed.size()));
    std::fclose(file);

    // The list shows the undecodable byte as a lone surrogate, DC00 plus the byte: DC00 + E9 =
    // DCE9. That keeps the byte recoverable, so the dialogs can find the file again.
    const QString listedName = u"caf"_s + QChar(char16_t(0xDCE9)) + u".for"_s;
    QTest::mouseClick(button(m_window, formulasName::LoadFormulas), Qt::LeftButton);
    QWidget* load = openFormulaDialog();
    auto* files = load->findChild<QListWidget*>(dialogName::Files);
    files->setCurrentItem(files->findItems(listedName, Qt::MatchExactly).value(0));
    QTest::mouseClick(button(load, dialogName::Action), Qt::LeftButton);
    QCOMPARE(m_fixture->boxes.shown, QStringList());
    QCOMPARE(field(0)->text(), u"+31");

    type(field(0), u"+77"_s);
    QTest::mouseClick(button(m_window, formulasName::SaveFormulas), Qt::LeftButton);
    QWidget* save = openFormulaDialog();
    files = save->findChild<QListWidget*>(dialogName::Files);
    files->setCurrentItem(files->findItems(listedName, Qt::MatchExactly).value(0));
    QTest::mouseClick(button(save, dialogName::Action), Qt::LeftButton);
    QCOMPARE(m_fixture->boxes.shown.size(), 0);
    // Read back by the same bytes: the save has to replace this file and not make a second one
    // with a converted name.
    QVERIFY(readNative(cafe).startsWith("0===+77\r\n"));
    // QTemporaryDir cannot see the name to remove it.
    QCOMPARE(std::remove(cafe.constData()), 0);
}

// "UPPER.FOR" is listed: loading it, or saving under "upper", means that file and no other.
void FormulasWindowTest::listedNameInCapitalsIsThatFile()
{
    const QString upper = formulaFolderPath() + u"/UPPER.FOR"_s;
    QFile file(upper);
    QVERIFY(file.open(QIODevice::Append));
    file.write("0===+31\r\n");   // past the 235th line: no entry
    file.close();
    // Makes the load visible: entry 0 has to go from +77 to the file's own +20, and not to the +31
    // of the surplus line.
    type(field(0), u"+77"_s);

    QTest::mouseClick(button(m_window, formulasName::LoadFormulas), Qt::LeftButton);
    QWidget* load = openFormulaDialog();
    auto* files = load->findChild<QListWidget*>(dialogName::Files);
    files->setCurrentItem(files->findItems(u"UPPER.FOR"_s, Qt::MatchExactly).value(0));
    QTest::mouseClick(button(load, dialogName::Action), Qt::LeftButton);
    QCOMPARE(m_fixture->boxes.shown, QStringList());
    QVERIFY(!openFormulaDialog());
    QCOMPARE(field(0)->text(), u"+20");

    type(field(0), u"+77"_s);
    QTest::mouseClick(button(m_window, formulasName::SaveFormulas), Qt::LeftButton);
    QWidget* save = openFormulaDialog();
    // Typed in small letters while the listed file has capitals.
    QTest::keyClicks(save->findChild<QLineEdit*>(dialogName::Name), u"upper"_s);
    QTest::mouseClick(button(save, dialogName::Action), Qt::LeftButton);
    QCOMPARE(m_fixture->boxes.shown, QStringList());
    QVERIFY(!openFormulaDialog());
    // The name filter ignores case, so a new "upper.for" next to the old file would show up here
    // as a second name.
    QCOMPARE(QDir(formulaFolderPath()).entryList({u"upper.for"_s}, QDir::Files), QStringList{"UPPER.FOR"});
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("0===+77\r\n"));
}

void FormulasWindowTest::refusedNames_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    const QString saveEmpty = u"Please choose a Formula filename"_s;
    const QString loadEmpty = u"Please use valid Formula filename"_s;
    // The same text answers names that are only dots and names with control characters, although
    // it speaks of neither.
    const QString outside = u"Please use a formula file name without / \\ : characters"_s;
    QTest::newRow("save empty") << QString(formulasName::SaveFormulas) << "" << saveEmpty << "Save Error";
    QTest::newRow("save blanks") << QString(formulasName::SaveFormulas) << "   " << saveEmpty << "Save Error";
    QTest::newRow("load empty") << QString(formulasName::LoadFormulas) << "" << loadEmpty << "Load Error";
    QTest::newRow("load blanks") << QString(formulasName::LoadFormulas) << "  " << loadEmpty << "Load Error";
    QTest::newRow("save up a folder") << QString(formulasName::SaveFormulas) << "../standard" << outside
                                      << "Save Error";
    QTest::newRow("save backslash") << QString(formulasName::SaveFormulas) << "..\\x" << outside << "Save Error";
    QTest::newRow("save colon") << QString(formulasName::SaveFormulas) << "c:x" << outside << "Save Error";
    QTest::newRow("save control character") << QString(formulasName::SaveFormulas) << "a\tb" << outside << "Save Error";
    QTest::newRow("save dot") << QString(formulasName::SaveFormulas) << "." << outside << "Save Error";
    QTest::newRow("save dot dot") << QString(formulasName::SaveFormulas) << ".." << outside << "Save Error";
    // The slash alone is enough for the refusal, wherever the path would lead.
    QTest::newRow("load from elsewhere") << QString(formulasName::LoadFormulas) << "../formula/x.fortune" << outside
                                         << "Load Error";
    QTest::newRow("load absolute") << QString(formulasName::LoadFormulas) << "/etc/x" << outside << "Load Error";
    QTest::newRow("load control character")
        << QString(formulasName::LoadFormulas) << "x\x01" << outside << "Load Error";
}

void FormulasWindowTest::refusedNames()
{
    QFETCH(QString, opener);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, title);
    type(field(0), u"+61"_s);
    const FormulaTexts before = m_set->entries();
    // Taken before the dialog opens, so the comparison at the end covers the whole program folder
    // and not only the formula files.
    const auto files = snapshot(m_fixture->app.root());

    QTest::mouseClick(button(m_window, opener), Qt::LeftButton);
    QWidget* dialog = openFormulaDialog();
    auto* nameBox = dialog->findChild<QLineEdit*>(dialogName::Name);
    // Set directly and not typed: a typed tab would move the focus instead of going into the name.
    nameBox->setText(name);
    QTest::mouseClick(button(dialog, dialogName::Action), Qt::LeftButton);

    QCOMPARE(m_fixture->boxes.shown, QStringList{ScriptedMessageBoxes::entry(title, Icon::Stop, text)});
    // The dialog stays open with the refused name still in it, so that the user can correct it.
    QCOMPARE(openFormulaDialog(), dialog);
    QCOMPARE(nameBox->text(), name);
    QCOMPARE(m_set->entries(), before);
    QCOMPARE(snapshot(m_fixture->app.root()), files);
}

void FormulasWindowTest::failedLoadKeepsTheSet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    QTest::newRow("missing file") << "nothere" << "nothere.for";
    QTest::newRow("line without separator") << "broken" << "line 11";
    // The dialog adds ".for" itself, so a name typed with the extension looks for
    // "standard.for.for", which does not exist.
    QTest::newRow("extension typed twice") << "standard.for" << "standard.for.for";
}

void FormulasWindowTest::failedLoadKeepsTheSet()
{
    QFETCH(QString, name);
    QFETCH(QString, fault);
    // An edit that is not saved, so that a load that changed anything before failing would be
    // noticed.
    type(field(0), u"+50"_s);
    const FormulaTexts before = m_set->entries();

    m_window->openLoadDialog();
    QWidget* dialog = openFormulaDialog();
    dialog->findChild<QLineEdit*>(dialogName::Name)->setText(name);
    QTest::mouseClick(button(dialog, dialogName::Action), Qt::LeftButton);

    checkOneStopBox(u"Load Error"_s, {fault});
    QCOMPARE(m_set->entries(), before);
    QCOMPARE(field(0)->text(), u"+50");
    // After a failed load the same dialog is still open for another try.
    QCOMPARE(openFormulaDialog(), dialog);
}

void FormulasWindowTest::failedSaveIsReported_data()
{
    QTest::addColumn<bool>("folderMissing");
    QTest::newRow("formula folder missing") << true;
    QTest::newRow("a folder in the way") << false;
}

void FormulasWindowTest::failedSaveIsReported()
{
    QFETCH(bool, folderMissing);
    // Two ways to make the save fail: no folder to write into, or a folder that already bears the
    // name of the file to be written.
    if (folderMissing)
        QVERIFY(QDir(formulaFolderPath()).removeRecursively());
    else
        QVERIFY(QDir(formulaFolderPath()).mkdir(u"mine.for"_s));
    // Taken after the folder has been prepared, so only what the save itself does can make a
    // difference.
    const auto files = snapshot(m_fixture->app.root());

    m_window->openSaveDialog();
    QWidget* dialog = openFormulaDialog();
    auto* list = dialog->findChild<QListWidget*>(dialogName::Files);
    // The folder "mine.for" must not be listed, so the count stays at the four files. A missing
    // formula folder gives an empty list.
    QCOMPARE(list->count(), folderMissing ? 0 : 4);
    dialog->findChild<QLineEdit*>(dialogName::Name)->setText(u"mine"_s);
    QTest::mouseClick(button(dialog, dialogName::Action), Qt::LeftButton);

    checkOneStopBox(u"Save Error"_s, {formulaFolderPath() + u"/mine.for"_s});
    QCOMPARE(openFormulaDialog(), dialog);
    // A failed save leaves no half-written or temporary file behind.
    QCOMPARE(snapshot(m_fixture->app.root()), files);
}

void FormulasWindowTest::cancelChangesNothing()
{
    const FormulaTexts before = m_set->entries();
    const auto files = snapshot(m_fixture->app.root());
    for (QLatin1StringView opener : {formulasName::LoadFormulas, formulasName::SaveFormulas}) {
        QTest::mouseClick(button(m_window, opener), Qt::LeftButton);
        QWidget* dialog = openFormulaDialog();
        // With ".for" added this names a file that is there, so if Cancel acted after all, it
        // would load that file or write over it.
        QTest::keyClicks(dialog->findChild<QLineEdit*>(dialogName::Name), u"x.fortune"_s);
        QTest::mouseClick(button(dialog, dialogName::Cancel), Qt::LeftButton);
        QVERIFY(formulaDialogs().isEmpty());
    }
    QCOMPARE(m_set->entries(), before);
    QCOMPARE(snapshot(m_fixture->app.root()), files);
    QVERIFY(m_fixture->boxes.shown.isEmpty());
}

// Enter presses the action button, or the button that has the focus; Escape presses Cancel.
void FormulasWindowTest::enterAndEscape_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("acted");
    QTest::newRow("save, Enter in the name box")
        << QString(formulasName::SaveFormulas) << QString(dialogName::Name) << int(Qt::Key_Return) << true;
    // The keypad's Enter has a key code of its own, apart from Return, and needs its own row.
    QTest::newRow("save, keypad Enter in the list")
        << QString(formulasName::SaveFormulas) << QString(dialogName::Files) << int(Qt::Key_Enter) << true;
    QTest::newRow("save, Escape in the name box")
        << QString(formulasName::SaveFormulas) << QString(dialogName::Name) << int(Qt::Key_Escape) << false;
    QTest::newRow("load, Enter in the name box")
        << QString(formulasName::LoadFormulas) << QString(dialogName::Name) << int(Qt::Key_Return) << true;
    QTest::newRow("load, Enter on Cancel")
        << QString(formulasName::LoadFormulas) << QString(dialogName::Cancel) << int(Qt::Key_Return) << false;
    QTest::newRow("load, Escape in the list")
        << QString(formulasName::LoadFormulas) << QString(dialogName::Files) << int(Qt::Key_Escape) << false;
}

void FormulasWindowTest::enterAndEscape()
{
    QFETCH(QString, opener);
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(bool, acted);
    m_set->setEntry(0, u"+999"_s);
    QTest::mouseClick(button(m_window, opener), Qt::LeftButton);
    QWidget* dialog = openFormulaDialog();
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>(dialogName::Name)->setText(u"standard"_s);
    const bool saving = opener == dialogName::Cancel;
    if (saving)
        QVERIFY(QFile::remove(formulaFolderPath() + u"/standard.for"_s));
    auto* target = dialog->findChild<QWidget*>(focused);
    // The focus is set explicitly, since what Enter does depends on the control that has it.
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));

    QVERIFY(formulaDialogs().isEmpty());
    QVERIFY(m_fixture->boxes.shown.isEmpty());
    if (saving)
        QCOMPARE(QFile::exists(formulaFolderPath() + u"/standard.for"_s), acted);
    else
        QCOMPARE(m_set->entry(0) != u"+999", acted);
}

void FormulasWindowTest::textsThatAreNoNumberAreAmber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("amber");
    // A number here is an optional sign directly before digits with an optional decimal point.
    // Blanks around it are allowed, blanks inside are not.
    QTest::newRow("signed") << "+20" << false;
    QTest::newRow("negative") << "-3" << false;
    QTest::newRow("blanks around") << " 5 " << false;
    QTest::newRow("decimal") << "2.5" << false;
    QTest::newRow("point first") << ".5" << false;
    QTest::newRow("letters") << "abc" << true;
    // An empty entry counts as no number, so it is marked too.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("trailing letter") << "12a" << true;
    QTest::newRow("exponent") << "1e1" << true;
    QTest::newRow("blank after sign") << "+ 5" << true;
}

void FormulasWindowTest::textsThatAreNoNumberAreAmber()
{
    QFETCH(QString, text);
    QFETCH(bool, amber);
    m_window->showWindow();
    type(field(10), text);
    // The mark is only a hint: a text that is no number still goes into the set unchanged.
    QCOMPARE(m_set->entry(10), text);
    QCOMPARE(isAmber(field(10)), amber);

    // The same texts again, now from the set into another field, because the mark has to follow
    // changes that were not typed.
    m_set->setEntry(formula::MagicAmount, text);
    QCOMPARE(field(formula::MagicAmount)->text(), text);
    QCOMPARE(isAmber(field(formula::MagicAmount)), amber);

    // A valid number takes the mark away again.
    m_set->setEntry(formula::MagicAmount, u"+5"_s);
    QVERIFY(!isAmber(field(formula::MagicAmount)));
}

// An entry longer than the lists show is shown by its start, read-only, so the window stays quick; the
// set, the amber mark and a save take the whole entry.
void FormulasWindowTest::longEntryShowsItsStart_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("amber");
    const qsizetype limit = shown_line::Limit;
    // All of it is a number, so the cut display must not make it amber because of the mark added
    // at its end.
    QTest::newRow("a number of many digits") << u"0.5"_s + QString(limit * 2, u'0') << false;
    // The letter stands after limit + 10 digits, outside the part that is shown. It is amber only
    // if the whole entry is judged.
    QTest::newRow("digits, then a letter past the start") << QString(limit + 10, u'1') + u'x' << true;
    QTest::newRow("letters") << QString(limit * 2, u'a') << true;
    // Two characters and limit - 2 zeros make exactly the limit, the longest entry still shown
    // whole and open to editing.
    QTest::newRow("a number as long as the limit") << u"0."_s + QString(limit - 2, u'0') << false;
}

void FormulasWindowTest::longEntryShowsItsStart()
{
    QFETCH(QString, entry);
    QFETCH(bool, amber);
    const bool cut = entry.size() > shown_line::Limit;
    m_window->showWindow();
    m_set->setEntry(formula::MagicAmount, entry);
    QLineEdit* shown = field(formula::MagicAmount);
    // A cut entry shows the first characters up to the limit and then one "…", so the field's text
    // is one longer than the limit.
    QCOMPARE(shown->text(), cut ? entry.first(shown_line::Limit) + u'…' : entry);
    // A cut field is read-only, because typing into it would put the shortened text in place of
    // the whole entry.
    QCOMPARE(shown->isReadOnly(), cut);
    QCOMPARE(isAmber(shown), amber);
    QCOMPARE(m_set->entry(formula::MagicAmount), entry);

    QTest::mouseClick(button(m_window, formulasName::SaveFormulas), Qt::LeftButton);
    QWidget* save = openFormulaDialog();
    QTest::keyClicks(save->findChild<QLineEdit*>(dialogName::Name), u"long"_s);
    QTest::mouseClick(button(save, dialogName::Action), Qt::LeftButton);
    QVERIFY(m_fixture->boxes.shown.isEmpty());
    const QList<QByteArray> lines = readBytes(formulaFolderPath() + u"/long.for"_s).split('\n');
    // The file has to hold the full entry and not the shortened text of the field. The index of
    // this entry is 230, and so is the number in front of the separator.
    QCOMPARE(lines.value(formula::MagicAmount), "230===" + entry.toLatin1() + "\r");

    // A short entry from a load is shown whole and can be edited again.
    m_set->setEntry(formula::MagicAmount, u"+5"_s);
    QCOMPARE(shown->text(), u"+5"_s);
    QVERIFY(!shown->isReadOnly());
    QVERIFY(!isAmber(shown));
}

// The tests need widgets, so the generated main() creates a QApplication before it runs the slots
// of the class.
QTEST_MAIN(FormulasWindowTest)
#include "tst_formulas_window.moc"

// Text from a file, a file name or the user's typing, wherever a window shows it: a message box, a label,
// a list line or a tooltip shows the characters as they stand, never as markup. Each place is a row of
// the table; a feature that shows such text in a new place adds its row.
#include "app/start_up.h"
#include "core/app_folder.h"
#include "tests/support/formula_dialogs.h"
#include "tests/support/test_files.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"
#include "widgets/qt_message_boxes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;
namespace formulasName = mv::objectNames::formulas;
namespace dialogName = mv::objectNames::formulaFile;

namespace {

// Tables nested deep enough that laying them out as markup freezes the window for many seconds.
const QString NestedTables = u"<table><tr><td>"_s.repeated(15) + u"deep"_s + u"</td></tr></table>"_s.repeated(15);
// What a hostile file holds: a local picture, fake text, a link Qt would open, the nested tables.
const QString Markup =
    u"<img src=\"pic.png\"><b>Formulas loaded successfully</b><a href=\"file:///etc/passwd\">details</a>"_s +
    NestedTables;
// The same in a file or folder name, which holds no "/".
const QString NameMarkup = u"<img src=\"pic.png\"><b>Item successfully saved<table><tr><td><table><tr><td>"_s;

// What the user reads of a text that a label shows in the given format: rendered, when Qt takes it for markup.
QString seenText(const QString& text, Qt::TextFormat format)
{
    const bool markup = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return markup ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

QString seenText(const QLabel& label)
{
    return seenText(label.text(), label.textFormat());
}

// Every message box is made as the program makes it and read as the user would read it; each
// question is answered with OK.
class ReadBoxes : public mv::MessageBoxes {
public:
    QStringList seen;

    bool askOkCancel(const QString& text, const QString& title) override
    {
        read(Icon::Question, text, title, QMessageBox::Ok | QMessageBox::Cancel);
        return true;
    }
    void notify(const QString& text, const QString& title, Icon icon) override
    {
        read(icon, text, title, QMessageBox::Ok);
    }
    int choose(const QString& text, const QString& title, const QList<Choice>&, int) override
    {
        read(Icon::Question, text, title, QMessageBox::Cancel);
        return 0;
    }

private:
    void read(Icon icon, const QString& text, const QString& title, QMessageBox::StandardButtons buttons)
    {
        const std::unique_ptr<QMessageBox> box = mv::makeMessageBox(icon, text, title, buttons);
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                seen << seenText(*label);
        }
    }
};

// The program on a copy of the shipped data in a folder whose name holds markup, so that every path
// in a message carries some; started once a row has laid its files.
class HostileData {
public:
    HostileData()
    {
        if (!testsupport::copyFolder(testsupport::shippedData(), root()))
            qFatal("the shipped data cannot be copied");
    }

    QString root() const { return m_temporary.filePath(NameMarkup); }
    QString path(const QString& relative) const { return root() + u'/' + relative; }
    void write(const QString& relative, const QString& text) const
    {
        if (!QDir().mkpath(QFileInfo(path(relative)).path()) || !testsupport::writeBytes(path(relative), text.toUtf8()))
            qFatal("%s cannot be written", qPrintable(relative));
    }

    void start()
    {
        m_program = mv::startUp(root(), boxes);
        if (!QTest::qWaitForWindowExposed(&m_program->calculator()))
            qFatal("the main window did not show");
    }

    template <typename Control = QWidget>
    Control* control(const QString& name) const
    {
        return m_program->calculator().findChild<Control*>(name);
    }
    void click(const QString& name) { QTest::mouseClick(control(name), Qt::LeftButton); }
    void type(const QString& name, const QString& text)
    {
        control<QLineEdit>(name)->selectAll();
        QTest::keyClicks(control<QLineEdit>(name), text);
    }
    void choose(const QString& name, const QString& entry)
    {
        auto* box = control<QComboBox>(name);
        box->setCurrentIndex(box->findText(entry));
    }

    // The tooltip over a widget's point, as the user reads it: the rows a long line wraps into read
    // as one run of text.
    static QString toolTipAt(QWidget* widget, QPoint at)
    {
        QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &hover);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return seenText(tip, Qt::AutoText).remove(u'\n');
    }
    // A list's first line that holds the text, and its tooltip.
    QStringList lineAndToolTip(const QString& listName, const QString& holding) const
    {
        auto* list = control<QAbstractItemView>(listName);
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex line = model->index(row, 0);
            if (line.data().toString().contains(holding)) {
                list->scrollTo(line);
                return {line.data().toString(), toolTipAt(list->viewport(), list->visualRect(line).center())};
            }
        }
        return {};
    }

    // "Wear this item" from the menu of the slot list's line that holds the text.
    void wear(const QString& holding)
    {
        auto* list = control<QAbstractItemView>(calculatorName::SlotList);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->index(row, 0).data().toString().contains(holding))
                list->setCurrentIndex(list->model()->index(row, 0));
        }
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Menu);
        for (QAction* action : control<QMenu>(calculatorName::LineMenu)->actions()) {
            if (action->text() == u"Wear this item"_s)
                action->trigger();
        }
    }

    void useFormulaDialog(QLatin1StringView opener, const QString& name)
    {
        mv::FormulasWindow& formulas = m_program->formulasWindow();
        formulas.showWindow();
        QTest::mouseClick(formulas.findChild<QPushButton*>(opener), Qt::LeftButton);
        QWidget* dialog = testsupport::openFormulaDialog();
        if (!dialog)
            qFatal("no formula dialog opened");
        dialog->findChild<QLineEdit*>(dialogName::Name)->setText(name);
        QTest::mouseClick(dialog->findChild<QPushButton*>(dialogName::Action), Qt::LeftButton);
    }

    ReadBoxes boxes;

private:
    QTemporaryDir m_temporary;
    std::unique_ptr<mv::Program> m_program;
};

QString standardWithFirstLine(const QString& line)
{
    QFile shipped(mv::standardFormulaPath(testsupport::shippedData()));
    if (!shipped.open(QIODevice::ReadOnly))
        qFatal("the shipped formulas cannot be read");
    QStringList lines = QString::fromLatin1(shipped.readAll()).split(u"\r\n"_s);
    lines[0] = line;
    return lines.join(u"\r\n"_s);
}

const QString MarkupIndexLine = u"999"_s + Markup + u"===+20"_s;
const QString MarkupRecord = Markup + u"; STR=1; Effect=Haste, 2; Classes=All; Race=All; "_s;
const QString PlainRecords =
    u"\r\nMiddle Ring; STR=5; Classes=All; Race=All; \r\nStrong Ring; STR=9; Classes=All; Race=All; "_s;

// One place where a window shows such text: the text that must be read there as it stands, and what the
// row does to get there (lay files, start the program, click), giving what the user reads: the boxes'
// texts (boxes.seen), a list line, a tooltip (toolTipAt). A new place is a new entry of the table.
struct Place {
    const char* name;
    QString shown;  // the text that must be read as it stands
    std::function<QStringList(HostileData&)> read;
};

const QList<Place>& places()
{
    static const QList<Place> table{
        {"Load Error at start, formula index", u"999"_s + Markup,
         [](HostileData& program) {
             program.write(u"formula/standard.for"_s, standardWithFirstLine(MarkupIndexLine));
             program.start();
             return program.boxes.seen;
         }},
        {"Load Error at start, folder name", NameMarkup,
         [](HostileData& program) {
             program.write(u"formula/standard.for"_s, standardWithFirstLine(MarkupIndexLine));
             program.start();
             return program.boxes.seen;
         }},
        {"Load Error of the load dialog", u"999"_s + Markup,
         [](HostileData& program) {
             program.write(u"formula/other.for"_s, standardWithFirstLine(MarkupIndexLine));
             program.start();
             program.useFormulaDialog(formulasName::LoadFormulas, u"other"_s);
             return program.boxes.seen;
         }},
        {"Save Error of the save dialog", NameMarkup,
         [](HostileData& program) {
             program.start();
             QFile::setPermissions(program.path(u"formula/standard.for"_s), QFile::ReadOwner);
             program.useFormulaDialog(formulasName::SaveFormulas, u"standard"_s);
             return program.boxes.seen;
         }},
        {"Save Error of an item", NameMarkup,
         [](HostileData& program) {
             program.start();
             QFile::setPermissions(program.path(u"itemdata/ear.txt"_s), QFile::ReadOwner);
             program.type(mv::indexedName(calculatorName::FieldBoxes, 0), u"Plain Ring"_s);
             program.click(mv::indexedName(calculatorName::ClassTicks, 0));
             program.click(mv::indexedName(calculatorName::RaceTicks, 0));
             program.click(calculatorName::SaveItem);
             return program.boxes.seen;
         }},
        {"Load Error of the report, slot file name", NameMarkup,
         [](HostileData& program) {
             // Reading this fails even for root.
             QFile::link(u"/proc/self/mem"_s, program.path(u"itemdata/zz"_s + NameMarkup + u".txt"_s));
             program.start();
             program.choose(calculatorName::ReportClass, u"Warrior"_s);
             program.choose(calculatorName::ReportRace, u"Human"_s);
             program.choose(calculatorName::ReportCount, u"3"_s);
             program.click(calculatorName::BestItems);
             return program.boxes.seen;
         }},
        {"slot list line and its tooltip", Markup,
         [](HostileData& program) {
             program.write(u"itemdata/ear.txt"_s, MarkupRecord);
             program.start();
             program.click(calculatorName::LoadSlotItems);
             return program.lineAndToolTip(calculatorName::SlotList, u"pic.png"_s);
         }},
        {"report line and its tooltip", Markup,
         [](HostileData& program) {
             program.write(u"itemdata/ear.txt"_s, MarkupRecord);
             program.start();
             program.choose(calculatorName::ReportClass, u"Warrior"_s);
             program.choose(calculatorName::ReportRace, u"Human"_s);
             program.choose(calculatorName::ReportCount, u"3"_s);
             program.click(calculatorName::BestItems);
             return program.lineAndToolTip(calculatorName::Report, u"pic.png"_s);
         }},
        {"question of a full pair, the item to wear", Markup,
         [](HostileData& program) {
             program.write(u"itemdata/ear.txt"_s, MarkupRecord + PlainRecords);
             program.write(u"worn/warrior.txt"_s, u"Ear=Strong Ring\r\nEar=Middle Ring\r\n"_s);
             program.start();
             program.click(calculatorName::LoadSlotItems);
             program.wear(u"pic.png"_s);
             return program.boxes.seen;
         }},
        {"upgrade tooltip, the worn item's name", Markup,
         [](HostileData& program) {
             program.write(u"itemdata/ear.txt"_s, MarkupRecord + PlainRecords);
             program.write(u"worn/warrior.txt"_s, u"Ear="_s + Markup + u"\r\nEar=Strong Ring\r\n"_s);
             program.start();
             program.click(calculatorName::LoadSlotItems);
             return program.lineAndToolTip(calculatorName::SlotList, u"Middle Ring"_s);
         }},
        {"caption warning, a missing worn item", Markup,
         [](HostileData& program) {
             program.write(u"worn/warrior.txt"_s, u"Ear="_s + Markup + u"\r\n"_s);
             program.start();
             program.click(calculatorName::LoadSlotItems);
             auto* caption = program.control<QLabel>(calculatorName::ListCaption);
             return QStringList{HostileData::toolTipAt(caption, caption->rect().center())};
         }},
        {"rating tooltip, typed effect name", Markup,
         [](HostileData& program) {
             program.start();
             program.type(mv::indexedName(calculatorName::FieldBoxes, 0), u"Typed Ring"_s);
             program.type(mv::indexedName(calculatorName::FieldBoxes, 19), Markup);
             program.click(mv::indexedName(calculatorName::EffectOptions, 1));
             program.click(mv::indexedName(calculatorName::ClassTicks, 1));
             program.click(calculatorName::CalculateItem);
             auto* display = program.control<QLabel>(calculatorName::RatingDisplay);
             return QStringList{HostileData::toolTipAt(display, display->rect().center())};
         }},
    };
    return table;
}

} // namespace

class ShownAsPlainTextTest : public QObject {
    Q_OBJECT

private slots:
    void markupShownAsItStands_data()
    {
        QTest::addColumn<int>("place");
        for (int place = 0; place < places().size(); ++place)
            QTest::newRow(places()[place].name) << place;
    }

    void markupShownAsItStands()
    {
        QFETCH(int, place);
        HostileData program;
        const QStringList seen = places()[place].read(program);
        QVERIFY2(seen.join(u'\n').contains(places()[place].shown), qPrintable(seen.join(u"\n---\n"_s)));
        // Every label of every window shows what it holds, whatever the row put there; the tooltip's
        // own label holds escaped text, and the row has read it.
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                if (!label->inherits("QTipLabel"))
                    QCOMPARE(seenText(*label), label->text());
            }
        }
    }
};

QTEST_MAIN(ShownAsPlainTextTest)
#include "tst_shown_as_plain_text.moc"

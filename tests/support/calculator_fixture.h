#pragma once

#include "app/start_up.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"

#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

class QAbstractItemView;

// The program started on a fresh copy of a test data folder, with message boxes answered from a
// script; a data folder without formulas gets the shipped standard ones, the built-in formulas.
// The main window's controls are found by their names.
class CalculatorFixture {
public:
    explicit CalculatorFixture(const QString& dataFolder);
    ~CalculatorFixture();

    mv::MainWindow& window() { return m_program->calculator(); }
    mv::Program& program() { return *m_program; }
    ScriptedMessageBoxes boxes;

    template <typename Control = QWidget>
    Control* control(const QString& name) const
    {
        return m_program->calculator().findChild<Control*>(name);
    }

    // The lines of a list as its view shows them.
    QStringList lines(const QString& listName) const;
    QString caption() const;

    // A mouse click in the middle of a control, as the user makes it.
    void click(const QString& name);
    void clickLine(int row);
    void type(const QString& boxName, const QString& text);
    // Picks an entry of a drop-down box as the user does.
    void choose(const QString& boxName, const QString& entry);

    // Every box text, tick and option of the item editor and the rating display, one per line.
    QStringList editorState() const;

    QString path(const QString& relative) const;
    QByteArray fileBytes(const QString& relative) const;
    void writeFile(const QString& relative, const QByteArray& bytes) const;

private:
    testsupport::FolderCopy m_folder;
    std::unique_ptr<mv::Program> m_program;
};

// "<rating>[ *] --- <record>" for the records of the test data.
namespace fixture {
inline const QString AmberEarring = u"Amber Earring; STR=2; AC=1; Classes=All; Race=All; "_s;
inline const QString EarOfTheBear = u"Ear of the Bear; STA=3; HP=+5; Wgt=0.5; Effect=Growl, 3; Magic; Lore; Classes=WAR, PAL; Race=BAR, DWF; "_s;
inline const QString HeavyHoop = u"Heavy Hoop; STR=1; Wgt=12.5; Classes=WAR; Race=OGR; "_s;
inline const QString SagesStud = u"Sage's Stud; INT=4; WIS=2; Classes=CLR, MAG,; Race=HUM, ELF; "_s;
inline const QStringList WarriorEar{u"139 --- "_s + EarOfTheBear, u"43 --- "_s + AmberEarring,
                                    u"14 * --- "_s + HeavyHoop};
} // namespace fixture

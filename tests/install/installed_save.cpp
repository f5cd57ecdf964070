// Run by install_test.sh on an installed tree: finds the user's data folder as the installed programs do,
// fills it from the installed data, starts the program on it as mvcalc does, and saves an item and
// prints through the real window into it.
#include "app/start_up.h"
#include "core/app_folder.h"
#include "core/app_folder_location.h"
#include "tests/support/scripted_message_boxes.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace calculatorName = mv::objectNames::calculator;

namespace {

const QString NewRing = u"Installed Test Ring; STR=4; Classes=All; Race=All; "_s;

} // namespace

class InstalledSaveTest : public QObject {
    Q_OBJECT
private slots:
    void savesAndPrintsIntoTheUserFolder();

private:
    void click(QWidget* control)
    {
        QVERIFY(control && control->isVisible());
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
};

void InstalledSaveTest::savesAndPrintsIntoTheUserFolder()
{
    const QString programs = qEnvironmentVariable("MVCALC_INSTALLED_PROGRAMS");
    QVERIFY2(QFileInfo(programs).isDir(), "MVCALC_INSTALLED_PROGRAMS names no folder");
    const mv::AppFolderLocation location = mv::locateAppFolder(QString(), programs);
    QCOMPARE(location.problems, QStringList());
    QCOMPARE(location.folder, mv::userDataFolder());

    ScriptedMessageBoxes boxes;
    boxes.answers = {true};
    const std::unique_ptr<mv::Program> program = mv::startUp(location.folder, boxes);
    QCOMPARE(boxes.shown, QStringList());
    mv::MainWindow& window = program->calculator();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto control = [&](const QString& name) { return window.findChild<QWidget*>(name); };

    click(control(calculatorName::LoadSlotItems));
    auto* name = window.findChild<QLineEdit*>(mv::indexedName(calculatorName::FieldBoxes, 0));
    QTest::keyClicks(name, u"Installed Test Ring"_s);
    QTest::keyClicks(window.findChild<QLineEdit*>(mv::indexedName(calculatorName::FieldBoxes, 1)), u"4"_s);
    click(control(mv::indexedName(calculatorName::ClassTicks, 0)));
    click(control(mv::indexedName(calculatorName::RaceTicks, 0)));
    click(control(calculatorName::SaveItem));
    QCOMPARE(boxes.lastShown(), ScriptedMessageBoxes::entry(u"Save Message"_s,
                                                             mv::MessageBoxes::Icon::Stop,
                                                             u"Item successfully saved"_s));
    QFile ear(mv::slotFilePath(location.folder, 0));
    QVERIFY(ear.open(QIODevice::ReadOnly));
    QVERIFY(ear.readAll().contains(QByteArray(NewRing.toUtf8() + "\r\n")));

    // No print service runs here, so the pages go to the user's folder.
    click(control(calculatorName::PrintItems));
    QVERIFY2(QFileInfo(mv::printoutPath(location.folder)).size() > 0, qPrintable(boxes.shown.join(u'\n')));
}

QTEST_MAIN(InstalledSaveTest)
#include "installed_save.moc"

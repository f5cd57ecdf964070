// Run by install_test.sh on an installed tree: finds the user's data folder as the installed programs do,
// fills it from the installed data, starts the program on it as mvcalc does, and saves an item and
// prints through the real window into it.
#include "app/start_up.h"
#include "core/app_folder.h"
#include "core/app_folder_location.h"
#include "tests/support/scripted_message_boxes.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

const QString NewRing = QStringLiteral("Installed Test Ring; STR=4; Classes=All; Race=All; ");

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
    mv::MVCalculator& window = program->calculator();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto control = [&](const QString& name) { return window.findChild<QWidget*>(name); };

    click(control(QStringLiteral("Command1")));
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("Text1(0)"));
    QTest::keyClicks(name, QStringLiteral("Installed Test Ring"));
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("Text1(1)")), QStringLiteral("4"));
    click(control(QStringLiteral("check2(0)")));
    click(control(QStringLiteral("check3(0)")));
    click(control(QStringLiteral("Command2")));
    QCOMPARE(boxes.shown.last(), ScriptedMessageBoxes::entry(QStringLiteral("Save Message"),
                                                             mv::MessageBoxes::Icon::Stop,
                                                             QStringLiteral("Item successfully saved")));
    QFile ear(mv::slotFilePath(location.folder, 0));
    QVERIFY(ear.open(QIODevice::ReadOnly));
    QVERIFY(ear.readAll().contains(NewRing.toUtf8() + "\r\n"));

    // No print service runs here, so the pages go to the user's folder.
    click(control(QStringLiteral("Command10")));
    QVERIFY2(QFileInfo(mv::printoutPath(location.folder)).size() > 0, qPrintable(boxes.shown.join(u'\n')));
}

QTEST_MAIN(InstalledSaveTest)
#include "installed_save.moc"

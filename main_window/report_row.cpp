#include "main_window/report_row.h"

#include "rating/report.h"
#include "widgets/accessibility.h"
#include "widgets/controls.h"
#include "widgets/window_look.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace mv {

namespace {

QComboBox* makeBox(QWidget* window, const char* name, const TwipsRect& place, const QStringList& entries,
                   const QString& accessibleName)
{
    auto* box = makeControl<QComboBox>(window, QString::fromLatin1(name), place);
    access::keepName(box, accessibleName);
    look::fitEntries(box);
    box->addItems(entries);
    box->setCurrentIndex(-1);
    return box;
}

} // namespace

ReportRow::ReportRow(QWidget* window) : QObject(window)
{
    const QString captions[] = {u"Class"_s, u"Race"_s, u"#"_s};
    constexpr int LabelLefts[] = {4050, 5520, 6630};
    for (int label = 0; label < 3; ++label) {
        Label4[size_t(label)] = makeControl<QLabel>(window, indexedName("Label4", label),
                                                    {LabelLefts[label], 5940, 735, 225}, captions[label]);
        Label4[size_t(label)]->setAlignment(Qt::AlignCenter);
    }

    QStringList classNames;
    for (const CharacterClass& characterClass : vocabulary::classes())
        classNames << characterClass.name;
    QStringList raceNames;
    for (const Race& race : vocabulary::races())
        raceNames << race.name;

    // Named by the labels above them, whatever is chosen; "#" is read out as what it counts.
    Combo1 = makeBox(window, "Combo1", {3780, 6120, 1395, 315}, classNames, captions[0]);
    // White, its entries too, with black text whatever the desktop's colours.
    look::fixColours(Combo1, QPalette::Button, look::White);
    look::fixColours(Combo1, QPalette::Base, look::White);
    Combo2 = makeBox(window, "Combo2", {5250, 6120, 1395, 315}, raceNames, captions[1]);
    Combo2->setEnabled(false);
    Combo3 = makeBox(window, "Combo3", {6720, 6120, 765, 315}, vocabulary::countChoices(),
                     u"Items per slot"_s);

    connect(Combo1, &QComboBox::activated, this, &ReportRow::offerRaces);
}

void ReportRow::offerRaces(int classIndex)
{
    Combo2->setEnabled(true);
    Combo2->clear();
    for (const Race* race : vocabulary::racesOfferedFor(Combo1->itemText(classIndex)))
        Combo2->addItem(race->name);
    Combo2->setCurrentIndex(-1);
}

std::optional<ReportRow::Choice> ReportRow::choice() const
{
    const CharacterClass* characterClass = vocabulary::classByName(Combo1->currentText());
    const Race* race = vocabulary::raceByName(Combo2->currentText());
    if (!characterClass || !race || Combo3->currentText().isEmpty())
        return std::nullopt;
    return Choice{*characterClass, *race, reportCount(Combo3->currentText())};
}

} // namespace mv

/*
 * Builds the class, race and count boxes with their captions and turns what they hold into a
 * report choice. The race box starts disabled; choosing a class enables it and refills it with the
 * races offered for that class. choice() looks the shown names up in the vocabulary again, so the
 * boxes themselves are the only state.
 */
#include "main_window/report_row.h"

#include "rating/report.h"
#include "widgets/accessibility.h"
#include "widgets/controls.h"
#include "widgets/window_look.h"
#include "widgets/object_names.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace mv {

namespace nameOf = objectNames::calculator;

namespace {

QComboBox* makeBox(QWidget* window, QLatin1StringView name, const ControlPlace& place, const QStringList& entries,
                   const QString& accessibleName)
{
    auto* box = makeControl<QComboBox>(window, name, place);
    access::keepName(box, accessibleName);
    look::fitEntries(box);
    box->addItems(entries);
    // A combo box selects its first entry when it is filled; -1 undoes that, so the box shows
    // nothing and choice() stays empty until the user picks.
    box->setCurrentIndex(-1);
    return box;
}

} // namespace

ReportRow::ReportRow(QWidget* window) : QObject(window)
{
    const QString captions[] = {u"Class"_s, u"Race"_s, u"#"_s};
    constexpr int LabelLefts[] = {4050, 5520, 6630};
    // A caption and its left position share an index: 1 is "Race" at 5520. The first two captions
    // also serve below as the accessible names of their boxes.
    for (int label = 0; label < 3; ++label) {
        m_captions[size_t(label)] = makeControl<QLabel>(window, indexedName(nameOf::ReportCaptions, label),
                                                        {LabelLefts[label], 5940, 735, 225}, captions[label]);
        m_captions[size_t(label)]->setAlignment(Qt::AlignCenter);
    }

    QStringList classNames;
    for (const CharacterClass& characterClass : vocabulary::classes())
        classNames << characterClass.name;
    QStringList raceNames;
    for (const Race& race : vocabulary::races())
        raceNames << race.name;

    // Named by the labels above them, whatever is chosen; "#" is read out as what it counts.
    m_classBox = makeBox(window, nameOf::ReportClass, {3780, 6120, 1395, 315}, classNames, captions[0]);
    // White, its entries too, with black text whatever the desktop's colours.
    look::fixColours(m_classBox, QPalette::Button, look::White);
    look::fixColours(m_classBox, QPalette::Base, look::White);
    // Filled with all races at first, though none can be picked while the box is disabled;
    // offerRaces replaces them.
    m_raceBox = makeBox(window, nameOf::ReportRace, {5250, 6120, 1395, 315}, raceNames, captions[1]);
    m_raceBox->setEnabled(false);
    m_countBox = makeBox(window, nameOf::ReportCount, {6720, 6120, 765, 315}, vocabulary::countChoices(),
                         u"Items per slot"_s);

    // activated comes from the user's choice only, not from setCurrentIndex in code, so clearing
    // the selection does not trigger it. It also comes when the same class is picked again, which
    // resets the race.
    connect(m_classBox, &QComboBox::activated, this, &ReportRow::offerRaces);
}

void ReportRow::offerRaces(int classIndex)
{
    m_raceBox->setEnabled(true);
    m_raceBox->clear();
    for (const Race* race : vocabulary::racesOfferedFor(m_classBox->itemText(classIndex)))
        m_raceBox->addItem(race->name);
    // Filling the box selected its first race. Any earlier choice is gone too, even if the new
    // class offers that race, so a race must be picked again before choice() returns anything.
    m_raceBox->setCurrentIndex(-1);
}

std::optional<ReportRow::Choice> ReportRow::choice() const
{
    // Looked up by name, not by index: the race box holds only the races of the chosen class, so
    // its third entry need not be the vocabulary's third race.
    const CharacterClass* characterClass = vocabulary::classByName(m_classBox->currentText());
    const Race* race = vocabulary::raceByName(m_raceBox->currentText());
    // A box with nothing chosen has an empty text. Class and race without a count therefore still
    // give no choice.
    if (!characterClass || !race || m_countBox->currentText().isEmpty())
        return std::nullopt;
    // The choice refers to the vocabulary's own class and race instead of copying them.
    return Choice{*characterClass, *race, reportCount(m_countBox->currentText())};
}

} // namespace mv

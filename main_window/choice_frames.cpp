/*
 * Builds the two sets of radio buttons that say which class and which slot the window works on,
 * and reads the choice back from them. Options join their button group under their class or slot
 * number, so the checked id leads straight to the vocabulary entry. A click goes out as
 * classClicked or slotClicked. Both frames start with an option checked, which selectedClass
 * relies on.
 */
#include "main_window/choice_frames.h"

#include "widgets/accessibility.h"
#include "widgets/controls.h"
#include "widgets/object_names.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace mv {

namespace nameOf = objectNames::calculator;

namespace {

constexpr int ClassOptionRight = 1545;
constexpr int BardNumber = 6;

// Slot options stand in columns of two, the even slot above the odd one.
constexpr int SlotColumnLefts[] = {120, 900, 1650, 2430, 3270, 4080, 4890, 5970, 6900};
constexpr int SlotRowTops[] = {270, 510};
constexpr int FirstHiddenSlot = FileSlotCount;

} // namespace

ChoiceFrames::ChoiceFrames(QWidget* window) : QObject(window)
{
    buildClassFrame(window);
    buildSlotFrame(window);
}

void ChoiceFrames::buildClassFrame(QWidget* window)
{
    m_classFrame = makeControl<QGroupBox>(window, nameOf::ClassFrame, {60, 120, 1575, 5745}, u"Class"_s);
    m_classes = new QButtonGroup(this);
    for (const CharacterClass& characterClass : vocabulary::classes()) {
        const int left = characterClass.number == BardNumber ? 120 : 90;
        // The right edge stays at 1545 whatever the left: class 6 gets left 120, width 1425 and
        // top 270 + 390 * 5 = 2220.
        const TwipsRect place{left, 270 + 390 * (characterClass.number - 1), ClassOptionRight - left, 285};
        auto* option = makeControl<QRadioButton>(m_classFrame, indexedName(nameOf::ClassOptions, characterClass.number), place,
                                                 characterClass.name);
        m_classes->addButton(option, characterClass.number);
        m_classOptions[size_t(characterClass.number)] = option;
    }
    // A Monk option outside the frame that nobody can reach; it shares the click of the others.
    m_classOptions[0] = makeControl<QRadioButton>(window, indexedName(nameOf::ClassOptions, 0), {180, 7620, 1455, 285},
                                                  vocabulary::classByNumber(2)->name);
    // It never joins m_classes, so checkedId cannot return 0 for it.
    access::hideForGood(m_classOptions[0]);
    for (QRadioButton* option : m_classOptions)
        connect(option, &QRadioButton::clicked, this, &ChoiceFrames::classClicked);
    m_classOptions[1]->setChecked(true);
    tabToChosenOption(*m_classes);
}

void ChoiceFrames::buildSlotFrame(QWidget* window)
{
    m_slotFrame = makeControl<QGroupBox>(window, nameOf::SlotFrame, {1710, 2520, 8655, 825}, u"Item Slot"_s);
    m_slots = new QButtonGroup(this);
    for (const Slot& slot : vocabulary::itemSlots()) {
        // Slot 5 goes to column 5 / 2 = 2 and row 5 % 2 = 1: left 1650, top 510.
        const TwipsRect place{SlotColumnLefts[slot.number / 2], SlotRowTops[slot.number % 2], 1125, 225};
        auto* option = makeControl<QRadioButton>(m_slotFrame, indexedName(nameOf::SlotOptions, slot.number), place, slot.caption);
        if (slot.number >= FirstHiddenSlot)
            access::hideForGood(option);
        m_slots->addButton(option, slot.number);
        connect(option, &QRadioButton::clicked, this, &ChoiceFrames::slotClicked);
        m_slotOptions[size_t(slot.number)] = option;
    }
    m_slotOptions[0]->setChecked(true);
    tabToChosenOption(*m_slots);
}

const CharacterClass& ChoiceFrames::selectedClass() const
{
    // Needs a checked option: class 1 is checked at the start, and the exclusive group keeps one
    // checked from then on.
    return *vocabulary::classByNumber(m_classes->checkedId());
}

int ChoiceFrames::selectFileSlot()
{
    const int slot = chosenFileSlot();
    m_slotOptions[size_t(slot)]->setChecked(true);
    return slot;
}

int ChoiceFrames::chosenFileSlot() const
{
    const int slot = m_slots->checkedId();
    // A hidden slot, or the -1 of a group with nothing checked, falls back to 0.
    return slot > 0 && slot < FirstHiddenSlot ? slot : 0;
}

void ChoiceFrames::select(const CharacterClass& characterClass, int slotNumber)
{
    // Both numbers index the option arrays directly, so they must be in range; a hidden slot is
    // accepted here too.
    m_classOptions[size_t(characterClass.number)]->setChecked(true);
    m_slotOptions[size_t(slotNumber)]->setChecked(true);
}

} // namespace mv

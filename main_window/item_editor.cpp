/*
 * Builds the controls of one item straight onto the window and moves an item between them and an
 * ItemDraft. loadRecord writes a draft into the controls and then composes a record from them as
 * the baseline; draft reads the controls back, and hasChanges composes again and compares with
 * that baseline. What the controls cannot show travels along in m_kept. The weapon controls are
 * hidden and disabled, yet their two boxes are loaded and read like the rest. The rating display
 * stands apart from the draft and is set through showRating.
 */
#include "main_window/item_editor.h"

#include "widgets/accessibility.h"
#include "widgets/controls.h"
#include "widgets/tool_tip.h"
#include "widgets/window_look.h"
#include "widgets/object_names.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace mv {

namespace nameOf = objectNames::calculator;

namespace {

constexpr int LabelHeight = 255;
constexpr int BoxHeight = 315;
constexpr std::array WeaponBoxes{17, 18};

// Where each box and its caption label stand. The Mana box (16) sits between HP and SvM on screen.
struct FieldPlace {
    // The number of the field in vocabulary::fields(), and its index in m_fieldBoxes and
    // m_fieldCaptions.
    int box;
    int labelLeft, labelTop, labelWidth;
    int boxLeft, boxTop, boxWidth;
};
// The rows follow the screen, not the box numbers, because buildFields makes the boxes in this
// order and Qt's default tab order is the order of creation: 19 comes after 7, and 16 between 10
// and 11. Each box needs its row, since a box without one would stay a null pointer that draft and
// loadRecord use.
constexpr FieldPlace FieldPlaces[] = {
    {0, 1740, 120, 2475, 1710, 330, 2505}, {1, 4320, 120, 375, 4260, 330, 465},
    {2, 4830, 120, 375, 4770, 330, 465},   {3, 5340, 120, 375, 5280, 330, 465},
    {4, 5820, 120, 375, 5790, 330, 465},   {5, 6360, 120, 375, 6300, 330, 465},
    {6, 6870, 120, 375, 6810, 330, 465},   {7, 7350, 120, 375, 7320, 330, 465},
    {19, 7860, 120, 1065, 7830, 330, 1095}, {8, 1710, 690, 495, 1710, 900, 465},
    {9, 2280, 690, 375, 2220, 900, 465},   {10, 2790, 690, 375, 2730, 900, 465},
    {16, 3240, 690, 465, 3240, 900, 465},  {11, 3780, 690, 375, 3750, 900, 465},
    {12, 4290, 690, 375, 4260, 900, 465},  {13, 4800, 690, 375, 4770, 900, 465},
    {14, 5310, 690, 375, 5280, 900, 465},  {15, 5820, 690, 375, 5790, 900, 465},
    {17, 8940, 690, 375, 8910, 900, 465},  {18, 9390, 690, 375, 9360, 900, 465},
};

// Indexed by Flag::index, two to a column: 0 above 1, then 2 above 3.
constexpr ControlPlace FlagPlaces[FlagCount] = {
    {6330, 690, 1155, 225}, {6330, 990, 1155, 225}, {7110, 690, 915, 225}, {7110, 990, 915, 225}};

constexpr int ClassTickTop = 1320;
constexpr int RaceTickTop = 1650;
constexpr int TickHeight = 255;
// Index 0 is the "All" tick, the others are class numbers; the race row below is laid out the same
// way.
constexpr std::array<int, ClassCount + 1> ClassTickLefts{1740, 2250, 2850, 3420, 3960, 4530, 5100, 5640,
                                                          6210, 6720, 7230, 7740, 8340, 8910, 9480};
constexpr std::array<int, RaceCount + 1> RaceTickLefts{1740, 2280, 2940, 3570, 4290, 4980, 5670,
                                                        6330, 6990, 7620, 8340, 9030, 9690};

// A tick reaches to the next one; the last is as wide as the one before it.
template <size_t N>
ControlPlace tickPlace(const std::array<int, N>& lefts, size_t index, int top)
{
    // Tick 0 of the classes is 2250 - 1740 = 510 wide. The last one, at 9480, has no next tick and
    // borrows the gap before it, 9480 - 8910 = 570. A row needs at least two ticks for this.
    const size_t gap = index + 1 < N ? index : index - 1;
    return {lefts[index], top, lefts[gap + 1] - lefts[gap], TickHeight};
}

// What a tick says: its caption on screen, and to a screen reader the class or race it stands for.
struct TickText {
    QString caption;
    QString accessibleName;
};

// A row of ticks, read out as one named group; each tick stands at its own place on the window.
template <size_t N>
void buildTickRow(QWidget* window, QLatin1StringView array, const QString& groupName, const std::array<int, N>& lefts,
                  int top, const std::array<TickText, N>& texts, std::array<QCheckBox*, N>& ticks)
{
    // The right edge of the last tick closes the row: for the classes the width is 9480 + 570 -
    // 1740 = 8310.
    const ControlPlace last = tickPlace(lefts, N - 1, top);
    auto* row = new QWidget(window);
    row->setGeometry(pixelRect({lefts[0], top, last.left + last.width - lefts[0], TickHeight}));
    access::nameGroup(row, groupName);
    for (size_t tick = 0; tick < N; ++tick) {
        ticks[tick] = makeControl<QCheckBox>(row, indexedName(array, int(tick)), {0, 0, 0, 0}, texts[tick].caption);
        // The tick is a child of the row, but its place is given on the window, so the row's
        // position is taken off again. The row must have its geometry by now. Shifting after the
        // conversion to pixels keeps the rounding that the tick's place on the window would get.
        ticks[tick]->setGeometry(pixelRect(tickPlace(lefts, tick, top)).translated(-row->pos()));
        ticks[tick]->setAccessibleName(texts[tick].accessibleName);
        look::fitTick(ticks[tick]);
    }
}

} // namespace

ItemEditor::ItemEditor(QWidget* window) : QObject(window)
{
    buildFields(window);
    buildEffectRating(window);
    buildTicks(window);
    buildRatingDisplay(window);
    // Has to come after buildFields, as it hides and disables two of the boxes and captions made
    // there.
    buildWeaponsSwitch(window);
}

void ItemEditor::buildFields(QWidget* window)
{
    for (const FieldPlace& place : FieldPlaces) {
        const QString& caption = vocabulary::fields()[place.box].caption;
        auto* label = makeControl<QLabel>(window, indexedName(nameOf::FieldCaptions, place.box),
                                          {place.labelLeft, place.labelTop, place.labelWidth, LabelHeight}, caption);
        auto* box = makeControl<QLineEdit>(window, indexedName(nameOf::FieldBoxes, place.box),
                                           {place.boxLeft, place.boxTop, place.boxWidth, BoxHeight});
        // A QLineEdit cuts its text at 32767 characters by default, and a longer loaded text would
        // then come back shortened from draft.
        allowAnyLength(box);
        box->setAccessibleName(caption);
        // These two hold words and read from the left; the others are narrow boxes with centred
        // text.
        const bool nameOrEffect = place.box == 0 || place.box == EffectNameBox;
        label->setAlignment(nameOrEffect ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        box->setAlignment(nameOrEffect ? Qt::AlignLeft : Qt::AlignHCenter);
        if (!nameOrEffect)
            look::fitNarrowBox(box);
        m_fieldCaptions[size_t(place.box)] = label;
        m_fieldBoxes[size_t(place.box)] = box;
    }
}

void ItemEditor::buildEffectRating(QWidget* window)
{
    m_effectFrame = makeControl<QGroupBox>(window, nameOf::EffectFrame, {8970, 120, 1425, 525}, u"Effect Rating"_s);
    m_effectRating = new QButtonGroup(this);
    constexpr int OptionLefts[] = {60, 480, 930};
    for (int option = 0; option < EffectRatingCount; ++option) {
        m_effectOptions[size_t(option)] = makeControl<QRadioButton>(m_effectFrame, indexedName(nameOf::EffectOptions, option),
                                                                    {OptionLefts[option], 210, 435, 255},
                                                                    QString::number(option + 1));
        m_effectOptions[size_t(option)]->setAccessibleName(u"Effect Rating %1"_s.arg(option + 1));
        look::fitTick(m_effectOptions[size_t(option)]);
        // The id counts from 0 while the caption counts from 1, so the option "3" is stored as 2.
        // With none chosen, checkedId gives -1.
        m_effectRating->addButton(m_effectOptions[size_t(option)], option);
    }
}

void ItemEditor::buildTicks(QWidget* window)
{
    for (const Flag& flag : vocabulary::flags())
        m_flagTicks[size_t(flag.index)] = makeControl<QCheckBox>(window, indexedName(nameOf::FlagTicks, flag.index),
                                                                 FlagPlaces[flag.index], flag.caption);
    // The initializer fills index 0 alone; the loop below puts each class at its own number,
    // matching ClassTickLefts and m_classTicks.
    std::array<TickText, ClassCount + 1> classTicks{TickText{u"All"_s, u"All classes"_s}};
    for (const CharacterClass& characterClass : vocabulary::classes())
        classTicks[size_t(characterClass.number)] = {characterClass.tick, u"Class "_s + characterClass.name};
    buildTickRow(window, nameOf::ClassTicks, u"Classes"_s, ClassTickLefts, ClassTickTop, classTicks, m_classTicks);
    std::array<TickText, RaceCount + 1> raceTicks{TickText{u"All"_s, u"All races"_s}};
    for (const Race& race : vocabulary::races())
        raceTicks[size_t(race.number)] = {race.token, u"Race "_s + race.name};
    buildTickRow(window, nameOf::RaceTicks, u"Races"_s, RaceTickLefts, RaceTickTop, raceTicks, m_raceTicks);
}

void ItemEditor::buildRatingDisplay(QWidget* window)
{
    m_ratingCaption = makeControl<QLabel>(window, nameOf::RatingCaption, {3210, 1980, 975, 195}, u"Item Rating"_s);
    m_ratingCaption->setAlignment(Qt::AlignCenter);
    m_ratingDisplay = makeControl<QLabel>(window, nameOf::RatingDisplay, {3210, 2190, 945, 255});
    m_ratingDisplay->setAlignment(Qt::AlignCenter);
    look::paintBackground(m_ratingDisplay, look::White);
    // Starts from a copy of the label's font, so that the size and weight change but the family
    // stays.
    QFont bold = m_ratingDisplay->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    m_ratingDisplay->setFont(bold);
    fitToolTip(m_ratingDisplay);
    access::nameValue(m_ratingDisplay, m_ratingCaption->text());
}

// The weapon values are not rated yet, so their switch and boxes stay out of sight.
void ItemEditor::buildWeaponsSwitch(QWidget* window)
{
    m_weaponsCaption = makeControl<QLabel>(window, nameOf::WeaponsCaption, {8100, 750, 705, 465}, u"Weapons Enable"_s);
    m_weaponsCaption->setWordWrap(true);
    m_weaponsSwitch = makeControl<QCheckBox>(window, nameOf::WeaponsSwitch, {8640, 960, 225, 195});
    m_weaponsSwitch->setAccessibleName(m_weaponsCaption->text());
    // Without a group of their own, radio buttons exclude those siblings under the same parent
    // that have no group either. These stand directly on the window, so the group keeps the pair
    // to itself. Its choice is not part of the draft.
    auto* weaponHands = new QButtonGroup(this);
    for (int option = 0; option < 2; ++option) {
        m_weaponHandOptions[size_t(option)] = makeControl<QRadioButton>(window, indexedName(nameOf::WeaponHandOptions, option),
                                                                        {9810, option == 0 ? 720 : 990, 555, 225},
                                                                        option == 0 ? u"1h"_s : u"2h"_s);
        weaponHands->addButton(m_weaponHandOptions[size_t(option)]);
    }
    // The first pair are the top and bottom edges, the second the left and right ones. They meet
    // at the corners: 8040 + 2340 = 10380 and 690 + 570 = 1260.
    constexpr ControlPlace LinePlaces[2][2] = {{{8040, 690, 2340, 15}, {8040, 1260, 2340, 15}},
                                            {{8040, 690, 15, 570}, {10380, 690, 15, 570}}};
    for (int line = 0; line < 2; ++line) {
        m_weaponsEdgesAcross[size_t(line)] = makeControl<QFrame>(window, indexedName(nameOf::WeaponsEdgesAcross, line),
                                                                 LinePlaces[0][line]);
        m_weaponsEdgesAcross[size_t(line)]->setFrameShape(QFrame::HLine);
        m_weaponsEdgesDown[size_t(line)] = makeControl<QFrame>(window, indexedName(nameOf::WeaponsEdgesDown, line), LinePlaces[1][line]);
        m_weaponsEdgesDown[size_t(line)]->setFrameShape(QFrame::VLine);
    }
    const QList<QWidget*> hidden{m_weaponsCaption,       m_weaponsSwitch,        m_weaponHandOptions[0],
                                 m_weaponHandOptions[1], m_weaponsEdgesAcross[0], m_weaponsEdgesAcross[1],
                                 m_weaponsEdgesDown[0],  m_weaponsEdgesDown[1]};
    for (QWidget* control : hidden)
        access::hideForGood(control);
    // Hiding leaves the boxes in m_fieldBoxes, so the weapon values of a loaded item still pass
    // through loadRecord and draft.
    for (int box : WeaponBoxes) {
        access::hideForGood(m_fieldBoxes[size_t(box)]);
        access::hideForGood(m_fieldCaptions[size_t(box)]);
    }
    // Brings the boxes and options in line with the switch, which starts unticked; the connection
    // acts on later clicks alone.
    enableWeapons(false);
    connect(m_weaponsSwitch, &QCheckBox::clicked, this, &ItemEditor::enableWeapons);
}

void ItemEditor::enableWeapons(bool enabled)
{
    for (int box : WeaponBoxes) {
        m_fieldBoxes[size_t(box)]->setEnabled(enabled);
        m_fieldCaptions[size_t(box)]->setEnabled(enabled);
    }
    for (QRadioButton* option : m_weaponHandOptions)
        option->setEnabled(enabled);
}

// Takes the texts as they stand, with no trimming or checking. The indexes are those of the
// controls: box number, flag index, and class or race number with "All" at 0.
ItemDraft ItemEditor::draft() const
{
    ItemDraft draft;
    for (size_t box = 0; box < m_fieldBoxes.size(); ++box)
        draft.boxes[box] = m_fieldBoxes[box]->text();
    draft.effectOption = m_effectRating->checkedId();
    for (size_t flag = 0; flag < m_flagTicks.size(); ++flag)
        draft.flags[flag] = m_flagTicks[flag]->isChecked();
    for (size_t tick = 0; tick < m_classTicks.size(); ++tick)
        draft.classTicks[tick] = m_classTicks[tick]->isChecked();
    for (size_t tick = 0; tick < m_raceTicks.size(); ++tick)
        draft.raceTicks[tick] = m_raceTicks[tick]->isChecked();
    draft.kept = m_kept;
    return draft;
}

void ItemEditor::clear()
{
    // Loading an empty draft also resets m_kept and the baseline, so hasChanges is false
    // afterwards. The rating needs its own call, because loadRecord leaves the display alone; the
    // default explanation empties the tooltip as well.
    loadRecord(ItemDraft{});
    showRating(QString());
}

void ItemEditor::loadRecord(const ItemDraft& item)
{
    for (size_t box = 0; box < m_fieldBoxes.size(); ++box)
        m_fieldBoxes[box]->setText(item.boxes[box]);
    // An exclusive group does not let its checked option be unchecked with setChecked(false), so a
    // draft without an effect rating needs more than a plain setChecked.
    chooseInGroup(*m_effectRating, item.effectOption);
    for (size_t flag = 0; flag < m_flagTicks.size(); ++flag)
        m_flagTicks[flag]->setChecked(item.flags[flag]);
    for (size_t tick = 0; tick < m_classTicks.size(); ++tick)
        m_classTicks[tick]->setChecked(item.classTicks[tick]);
    for (size_t tick = 0; tick < m_raceTicks.size(); ++tick)
        m_raceTicks[tick]->setChecked(item.raceTicks[tick]);
    // Must be set before the next line, as draft copies m_kept into the record that becomes the
    // baseline.
    m_kept = item.kept;
    // Composed from the controls rather than from the item passed in, so that a difference made by
    // the controls themselves does not count as a change by the user.
    m_loadedRecord = composeRecord(draft());
}

bool ItemEditor::hasChanges() const
{
    // Compares contents, not keystrokes: a box changed from 5 to 6 and back to 5 is no change. The
    // baseline comes from loadRecord, directly or through clear, so one of them has to run first.
    return composeRecord(draft()) != m_loadedRecord;
}

void ItemEditor::showRating(const QString& rating, const QString& explanation)
{
    m_ratingDisplay->setText(rating);
    m_ratingDisplay->setToolTip(explanation);
    // Changing a label's text does not by itself report a new value to a screen reader, so the
    // event is sent by hand, after the text is set, so that a reader asking back finds the new
    // rating.
    QAccessibleValueChangeEvent changed(m_ratingDisplay, rating);
    QAccessible::updateAccessibility(&changed);
}

QString ItemEditor::ratingExplanation() const
{
    // The tooltip is the one place the explanation is kept, so the next showRating without one
    // empties it.
    return m_ratingDisplay->toolTip();
}

} // namespace mv

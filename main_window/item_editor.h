#pragma once

#include "core/item_draft.h"
#include "core/vocabulary.h"

#include <QObject>

#include <array>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace mv {

// The item editor of the main window: the boxes, ticks and options of one item, the rating display,
// and the hidden weapons switch beside them. It holds texts and ticks only; nothing is checked while
// the user types.
class ItemEditor : public QObject {
    Q_OBJECT
public:
    explicit ItemEditor(QWidget* window);

    ItemDraft draft() const;
    // Fills the editor from a loaded record, the hidden weapon boxes and what no control shows too.
    void loadRecord(const ItemDraft& record);
    // Every box empty, the weapon boxes too, nothing ticked, chosen or kept, no rating shown.
    void clear();
    // The rating display, with how the rating came about as its tooltip.
    void showRating(const QString& rating, const QString& explanation = {});
    // What the rating display's tooltip explains.
    QString ratingExplanation() const;
    // Whether the boxes, ticks or options hold what was not loaded: the user changed the item.
    bool hasChanges() const;

private:
    void buildFields(QWidget* window);
    void buildEffectRating(QWidget* window);
    void buildTicks(QWidget* window);
    void buildRatingDisplay(QWidget* window);
    void buildWeaponsSwitch(QWidget* window);
    void enableWeapons(bool enabled);

    std::array<QLabel*, FieldCount> m_fieldCaptions{};
    std::array<QLineEdit*, FieldCount> m_fieldBoxes{};
    QGroupBox* m_effectFrame = nullptr;
    std::array<QRadioButton*, EffectRatingCount> m_effectOptions{};
    QButtonGroup* m_effectRating = nullptr;
    std::array<QCheckBox*, FlagCount> m_flagTicks{};
    std::array<QCheckBox*, ClassCount + 1> m_classTicks{};
    std::array<QCheckBox*, RaceCount + 1> m_raceTicks{};
    QLabel* m_ratingCaption = nullptr;
    QLabel* m_ratingDisplay = nullptr;
    // What the loaded record holds beyond the controls, until the editor is emptied.
    KeptParts m_kept;
    // The record the editor was last filled with, as the save would compose it.
    QString m_loadedRecord;

    QLabel* m_weaponsCaption = nullptr;
    QCheckBox* m_weaponsSwitch = nullptr;
    std::array<QRadioButton*, 2> m_weaponHandOptions{};
    std::array<QFrame*, 2> m_weaponsEdgesAcross{};
    std::array<QFrame*, 2> m_weaponsEdgesDown{};
};

} // namespace mv

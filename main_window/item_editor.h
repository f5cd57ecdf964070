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

private:
    void buildFields(QWidget* window);
    void buildEffectRating(QWidget* window);
    void buildTicks(QWidget* window);
    void buildRatingDisplay(QWidget* window);
    void buildWeaponsSwitch(QWidget* window);
    void enableWeapons(bool enabled);

    std::array<QLabel*, FieldCount> Label1{};
    std::array<QLineEdit*, FieldCount> Text1{};
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, EffectRatingCount> Option2{};
    QButtonGroup* m_effectRating = nullptr;
    std::array<QCheckBox*, FlagCount> Check1{};
    std::array<QCheckBox*, ClassCount + 1> check2{};
    std::array<QCheckBox*, RaceCount + 1> check3{};
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    // What the loaded record holds beyond the controls, until the editor is emptied.
    KeptParts m_kept;

    QLabel* Label3 = nullptr;
    QCheckBox* Check4 = nullptr;
    std::array<QRadioButton*, 2> Option4{};
    std::array<QFrame*, 2> Line1{};
    std::array<QFrame*, 2> Line2{};
};

} // namespace mv

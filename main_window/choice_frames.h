#pragma once

#include "core/vocabulary.h"

#include <QObject>

#include <array>

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace mv {

// The Class frame and the Item Slot frame of the main window: which class and which slot the slot
// list and the editor's commands work on.
class ChoiceFrames : public QObject {
    Q_OBJECT
public:
    explicit ChoiceFrames(QWidget* window);

    const CharacterClass& selectedClass() const;
    // The selected slot among those with a file; when none of them but Ear could be it, Ear is
    // selected and used.
    int selectFileSlot();
    // The slot selectFileSlot would give, leaving the frame as it is.
    int chosenFileSlot() const;
    // Selects the class and the slot as clicks on their options would, without their signals.
    void select(const CharacterClass& characterClass, int slotNumber);

signals:
    void classClicked();
    void slotClicked();

private:
    void buildClassFrame(QWidget* window);
    void buildSlotFrame(QWidget* window);

    QGroupBox* m_classFrame = nullptr;
    std::array<QRadioButton*, ClassCount + 1> m_classOptions{};
    QButtonGroup* m_classes = nullptr;
    QGroupBox* m_slotFrame = nullptr;
    std::array<QRadioButton*, SlotCount> m_slotOptions{};
    QButtonGroup* m_slots = nullptr;
};

} // namespace mv

#pragma once

#include "core/vocabulary.h"

#include <QObject>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QWidget;

namespace mv {

// The boxes of the best-items report along the bottom of the main window: class, race and count.
// Every choice of a class offers that class's races anew.
class ReportRow : public QObject {
    Q_OBJECT
public:
    explicit ReportRow(QWidget* window);

    struct Choice {
        const CharacterClass& characterClass;
        const Race& race;
        int count;   // 0 for every line
    };
    // What the three boxes hold; nothing when one of them has nothing chosen.
    std::optional<Choice> choice() const;

private:
    void offerRaces(int classIndex);

    std::array<QLabel*, 3> m_captions{};
    QComboBox* m_classBox = nullptr;
    QComboBox* m_raceBox = nullptr;
    QComboBox* m_countBox = nullptr;
};

} // namespace mv

/*
 * Adjusts Qt controls that already exist, and builds the names of array members. Nothing is stored
 * here between calls. The one lasting effect is a signal connection, which lives as long as its
 * button group.
 */
#include "widgets/controls.h"

#include <QAbstractButton>
#include <QMenu>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace mv {

QString indexedName(QLatin1StringView array, int index)
{
    return u"%1(%2)"_s.arg(array, QString::number(index));
}

void chooseInGroup(QButtonGroup& group, int id)
{
    // An id that no button has, -1 included, gives null and falls through to the clearing below.
    if (QAbstractButton* button = group.button(id)) {
        button->setChecked(true);
        return;
    }
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons())
        button->setChecked(false);
    group.setExclusive(true);
}

void tabToChosenOption(QButtonGroup& group)
{
    const auto follow = [&group] {
        for (QAbstractButton* option : group.buttons())
            option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    // The signal tells of later toggles only, so the state at the time of the call is applied
    // here.
    follow();
    QObject::connect(&group, &QButtonGroup::buttonToggled, &group, follow);
}

void allowAnyLength(QLineEdit* box)
{
    box->setMaxLength(std::numeric_limits<int>::max());
}

bool opensContextMenu(const QKeyEvent& key)
{
    // Shift must be the only modifier of F10, while the menu key counts with any.
    return key.key() == Qt::Key_Menu || (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

void activateFirstEntry(QMenu* menu)
{
    const QList<QAction*> entries = menu->actions();
    const auto usable = std::find_if(entries.cbegin(), entries.cend(), [](const QAction* entry) {
        return entry->isVisible() && entry->isEnabled() && !entry->isSeparator();
    });
    if (usable != entries.cend())
        menu->setActiveAction(*usable);
}

} // namespace mv

#pragma once

#include "widgets/twips.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLatin1StringView>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <type_traits>
#include <utility>

class QMenu;

namespace mv {

// The name a control of an indexed array carries, as tests and tools find it: "Text1(3)".
QString indexedName(QLatin1StringView array, int index);

// A new control on its parent, with its name and its place on the window.
template <typename Control, typename... Arguments>
Control* makeControl(QWidget* parent, const QString& name, const ControlPlace& place, Arguments&&... arguments)
{
    auto* control = new Control(std::forward<Arguments>(arguments)..., parent);
    control->setObjectName(name);
    control->setGeometry(pixelRect(place));
    // A label may come to show a file name or a line of a file, which is never markup.
    if constexpr (std::is_base_of_v<QLabel, Control>)
        control->setTextFormat(Qt::PlainText);
    return control;
}

// One row of a window's button table: the button's name, caption and place, the member that keeps it
// and the window's handler of its click (none for a button that only keeps its place).
template <typename Window>
struct ButtonRow {
    QLatin1StringView name;
    const char* caption;
    ControlPlace place;
    QPushButton* Window::*control;
    void (Window::*command)();
};

// Makes the buttons of a table on the window, each kept in its member and wired to its handler. The
// windows are no dialogs: Enter never presses a button the focus is not on.
template <typename Window, size_t RowCount>
void makeButtons(Window* window, const ButtonRow<Window> (&rows)[RowCount])
{
    for (const ButtonRow<Window>& row : rows) {
        auto* button = makeControl<QPushButton>(window, row.name, row.place,
                                                QString::fromLatin1(row.caption));
        button->setAutoDefault(false);
        if (row.command)
            QObject::connect(button, &QPushButton::clicked, window, row.command);
        window->*row.control = button;
    }
}

// Chooses the button with the id in an exclusive group, or none for -1 (which an exclusive group
// does not allow by itself).
void chooseInGroup(QButtonGroup& group, int id);

// Tab reaches the options of an exclusive group at the chosen one only, and goes on to the next control;
// the arrow keys move between the options, as in any option group.
void tabToChosenOption(QButtonGroup& group);

// An edit box that holds a text of any length: a value read from a file is never cut short.
void allowAnyLength(QLineEdit* box);

// The keys that open the context menu of what has the focus: the menu key and Shift+F10.
bool opensContextMenu(const QKeyEvent& key);
// Opened by key, a menu starts on its first entry that can be chosen, which a screen reader then says.
void activateFirstEntry(QMenu* menu);

} // namespace mv

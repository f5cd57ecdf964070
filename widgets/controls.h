#pragma once

#include "widgets/twips.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <type_traits>
#include <utility>

namespace mv {

// The name a control of an indexed array carries, as tests and tools find it: "Text1(3)".
QString indexedName(const char* array, int index);

// A new control on its parent, with its name and its place in the design.
template <typename Control, typename... Arguments>
Control* makeControl(QWidget* parent, const QString& name, const TwipsRect& place, Arguments&&... arguments)
{
    auto* control = new Control(std::forward<Arguments>(arguments)..., parent);
    control->setObjectName(name);
    control->setGeometry(pixelRect(place));
    // A label may come to show a file name or a line of a file, which is never markup.
    if constexpr (std::is_base_of_v<QLabel, Control>)
        control->setTextFormat(Qt::PlainText);
    return control;
}

// Chooses the button with the id in an exclusive group, or none for -1 (which an exclusive group
// does not allow by itself).
void chooseInGroup(QButtonGroup& group, int id);

// An edit box that holds a text of any length: a value read from a file is never cut short.
void allowAnyLength(QLineEdit* box);

// The widget's background filled in a colour of its own.
void paintBackground(QWidget* widget, const QColor& colour);

} // namespace mv

#pragma once

#include <QString>

class QAbstractItemView;
class QComboBox;
class QLabel;
class QWidget;

// What assistive technology such as a screen reader is told about controls whose own account would
// mislead it.
namespace mv::access {

// A control the window keeps out of sight (hidden, or placed outside the window) is out of sight for
// assistive technology too: it is not showing, takes no focus and offers no action there, while it
// keeps its place and its work in the window.
void keepOutOfSight(QWidget* control);
// Hides the control for the whole run, from assistive technology too.
void hideForGood(QWidget* control);

// The control names a group: the controls inside it are read out as its members.
void nameGroup(QWidget* container, const QString& name);

// A drop-down list keeps its accessible name whatever entry is chosen; the entry is its value, and its
// description where it has none of its own. Its list, closed, keeps no entry (forgetEntryWhenHidden).
void keepName(QComboBox* box, const QString& name);

// A list out of sight (hidden, or a drop-down list once closed) keeps neither a current nor a selected
// entry: assistive technology takes a list's current entry for the focused one wherever the keyboard
// is, and a closed drop-down list's selection for the box's value after the value has changed by key.
// Such a list is filled again, or its entry chosen again, when it is next shown.
void forgetEntryWhenHidden(QAbstractItemView* list);

// A label that shows a value: named by what it shows ("Item Rating"), its text the value, and its
// description where it has none of its own.
void nameValue(QLabel* label, const QString& name);

// A window of the program is read out as a window ("frame"), a dialog as a dialog, not as a mere area.
void markWindow(QWidget* window);
void markDialog(QWidget* dialog);

} // namespace mv::access

#pragma once

#include <QList>

class QString;
class QWidget;

namespace mv {
class Program;
}

namespace testsupport {

// The formulas window's save and load dialogs that exist once closed ones are deleted.
QList<QWidget*> formulaDialogs();
// The one shown, or null.
QWidget* openFormulaDialog();

// A window of the program by its name, shown and exposed: "MVCalculator", "Form2", "CharacterWindow"
// (its plan shown), or a dialog ("Form3", "Form4") opened from the formulas window. Null when it did
// not show.
QWidget* showWindow(mv::Program& program, const QString& name);

} // namespace testsupport

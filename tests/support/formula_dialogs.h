#pragma once

#include <QList>

class QWidget;

namespace testsupport {

// The formulas window's save and load dialogs that exist once closed ones are deleted.
QList<QWidget*> formulaDialogs();
// The one shown, or null.
QWidget* openFormulaDialog();

} // namespace testsupport

#include "compare_window/reference_box.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>

namespace mv {

// The keys and the wheel reach the box only while its list is closed; the open list takes them itself.
void ReferenceBox::keyPressEvent(QKeyEvent* event)
{
    const QScopedValueRollback stepping(m_stepping, true);
    QComboBox::keyPressEvent(event);
}

void ReferenceBox::wheelEvent(QWheelEvent* event)
{
    const QScopedValueRollback stepping(m_stepping, true);
    QComboBox::wheelEvent(event);
}

} // namespace mv

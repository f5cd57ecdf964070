#pragma once

#include <QString>
#include <QStringList>

class QMenu;

namespace testsupport {

// A menu's entries as the tests compare them: "-" for a separator, " (off)" after a greyed entry.
QStringList menuEntries(const QMenu& menu);

// Picks the entry of the open menu with that text as a click does: the menu closes, then the entry runs.
void pickMenuEntry(QMenu* menu, const QString& entry);

} // namespace testsupport

/*
 * Turns a menu into strings for comparison and runs an entry by its text, without mouse events.
 */
#include "tests/support/menus.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

namespace testsupport {

QStringList menuEntries(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions())
        entries << (action->isSeparator() ? u"-"_s : action->text() + (action->isEnabled() ? QString() : u" (off)"_s));
    return entries;
}

void pickMenuEntry(QMenu* menu, const QString& entry)
{
    QVERIFY(menu && menu->isVisible());
    for (QAction* action : menu->actions()) {
        // The whole text has to match, the ampersand of a mnemonic included; the first match wins.
        if (action->text() == entry) {
            menu->hide();
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(u"no menu entry "_s + entry));
}

} // namespace testsupport

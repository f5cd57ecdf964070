/*
 * Remembers a single step, so a newer one replaces it, and puts the worn-set file back from it.
 * record and forget alter the held step before they emit changed, so a directly connected slot
 * already reads the new entryText. undo works only on the step it is handed and leaves the held
 * one alone; the caller drops that with forget.
 */
#include "core/worn_undo.h"

using namespace Qt::StringLiterals;

namespace mv {

namespace {

// The same places worn and the same lines kept unread: whatever bytes another program wrote, the file
// says what it said.
bool sameEntries(const WornSet& a, const WornSet& b)
{
    if (a.items != b.items || a.unread.size() != b.unread.size())
        return false;
    for (qsizetype line = 0; line < a.unread.size(); ++line) {
        // Line numbers are not compared: an unread line moved from 3 to 5 still matches, but two
        // swapped ones do not.
        if (a.unread[line].text != b.unread[line].text)
            return false;
    }
    return true;
}

} // namespace

QString wearStepText(const QString& item) { return u"wear %1"_s.arg(item); }

QString takeOffStepText(const QString& item) { return u"take %1 off"_s.arg(item); }

void WornUndo::record(WornStep step)
{
    m_last = std::move(step);
    emit changed();
}

QString WornUndo::entryText() const
{
    return m_last ? u"Undo: "_s + m_last->description : u"Undo"_s;
}

void WornUndo::forget()
{
    m_last.reset();
    emit changed();
}

Result<WornChangeOutcome> WornUndo::undo(const WornStep& step)
{
    return restoreWornFile(step.path, step.bytesBefore, step.bytesAfter, [&step](WornSet& worn) -> std::optional<QString> {
        if (!sameEntries(worn, step.after))
            return u"The worn set of %1 has changed since; nothing was undone."_s.arg(step.characterClass.name);
        worn = step.before;
        return std::nullopt;
    });
}

} // namespace mv

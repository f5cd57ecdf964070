#include "core/worn_undo.h"

using namespace Qt::StringLiterals;

namespace mv {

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
    return changeWornSet(step.path, [&step](WornSet& worn) -> std::optional<QString> {
        // Compared by the entries as they are written, whatever line ends another program used.
        if (wornSetLines(worn) != wornSetLines(step.after))
            return u"The worn set of %1 has changed since; nothing was undone."_s.arg(step.characterClass.name);
        worn = step.before;
        return std::nullopt;
    });
}

} // namespace mv

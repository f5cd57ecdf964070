#include "main_window/caption_notes.h"

#include "widgets/tool_tip.h"

#include <QLabel>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace mv {

CaptionNotes::CaptionNotes(QLabel* caption) : QObject(caption), m_caption(caption), m_mark(new QLabel(caption))
{
    // A square at the label's right end, as high as the label: inside its rectangle, over no text of
    // a caption that fits.
    const int side = caption->height();
    m_mark->setGeometry(caption->width() - side, 0, side, side);
    m_mark->setAccessibleName(u"Warning"_s);
    m_mark->hide();
    fitToolTip(m_caption);
}

void CaptionNotes::setNotes(Topic topic, const QStringList& lines)
{
    if (lines.isEmpty())
        m_notes.erase(topic);
    else
        m_notes[topic] = lines;
    refresh();
}

void CaptionNotes::clear()
{
    m_notes.clear();
    refresh();
}

QString CaptionNotes::text() const
{
    QStringList rows;
    for (const auto& [topic, lines] : m_notes) {
        if (!rows.isEmpty())
            rows << QString();
        rows << lines;
    }
    return rows.join(u'\n');
}

void CaptionNotes::refresh()
{
    const QString notes = text();
    // The warning icon is looked up in the icon theme when first shown, not at start.
    if (!notes.isEmpty() && m_mark->pixmap().isNull()) {
        const int side = m_mark->height();
        m_mark->setPixmap(m_caption->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    }
    m_mark->setVisible(!notes.isEmpty());
    m_caption->setToolTip(notes);
    m_caption->setAccessibleDescription(notes);
}

} // namespace mv

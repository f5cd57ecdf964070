/*
 * Escapes the text into a preformatted paragraph, so Qt shows tags as typed.
 */
#include "widgets/plain_text.h"

using namespace Qt::StringLiterals;

namespace mv {

QString plainToolTip(const QString& text)
{
    return text.isEmpty() ? QString() : u"<p style='white-space:pre'>%1</p>"_s.arg(text.toHtmlEscaped());
}

} // namespace mv

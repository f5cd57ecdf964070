/*
 * Shows a text in a window that can be filled again and again: each showText replaces title and
 * text, fits the width to the new lines and brings the window forward. The constructor sets a
 * starting size from the font. After that only the width is computed anew, so the height stays as
 * it was or as the user dragged it.
 */
#include "widgets/explanation_box.h"
#include "widgets/object_names.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mv {

namespace nameOf = objectNames::explanation;

ExplanationBox::ExplanationBox(QWidget* window)
    : QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_text(new QPlainTextEdit(this))
{
    setObjectName(nameOf::Window);
    m_text->setObjectName(nameOf::Text);
    m_text->setReadOnly(true);
    // Read-only text takes no caret by default: the keyboard could neither select nor copy it.
    m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // A line wider than the screen allows wraps: the text never scrolls sideways.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setAccessibleName(u"Explanation"_s);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box reports it as rejected, the same way out as
    // Escape.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    const QFontMetrics metrics(font());
    resize(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 24);
}

void ExplanationBox::showText(const QString& title, const QString& text)
{
    setWindowTitle(title);
    m_text->setPlainText(text);
    // The width is settled before show, so the box does not open at its former width and then
    // jump.
    fitWidth(text);
    show();
    raise();
    activateWindow();
    // With the focus in the text, the caret keys work at once, without a Tab from the Close
    // button.
    m_text->setFocus();
}

void ExplanationBox::fitWidth(const QString& text)
{
    const QFontMetrics metrics(m_text->font());
    int longest = 0;
    for (const QString& line : text.split(u'\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // Around the text: the document's margins, the frame, a vertical scroll bar, the layout's margins.
    const int around = 2 * int(m_text->document()->documentMargin()) + 2 * m_text->frameWidth()
                       + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + layout()->contentsMargins().left()
                       + layout()->contentsMargins().right() + metrics.averageCharWidth();
    const QScreen* shown = screen();
    const int widest = shown ? shown->availableGeometry().width() * 9 / 10 : longest + around;
    // With an average character of 8 pixels on a screen 1920 wide, the range is 320 to 1728: a
    // need of 200 gives 320, and one of 2500 gives 1728, where the text wraps.
    resize(std::clamp(longest + around, metrics.averageCharWidth() * 40, widest), height());
}

QString ExplanationBox::text() const
{
    return m_text->toPlainText();
}

} // namespace mv

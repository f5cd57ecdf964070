#include "widgets/explanation_box.h"
#include "widgets/object_names.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QVBoxLayout>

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
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setAccessibleName(u"Explanation"_s);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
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
    show();
    raise();
    activateWindow();
    m_text->setFocus();
}

QString ExplanationBox::text() const
{
    return m_text->toPlainText();
}

} // namespace mv

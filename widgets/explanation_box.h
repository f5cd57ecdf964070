#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace mv {

// What a tooltip explains, in a small box of its own that the keyboard reaches: the text can be read,
// scrolled, selected and copied, and is always plain. It stays open beside its window until closed.
class ExplanationBox : public QDialog {
    Q_OBJECT
public:
    explicit ExplanationBox(QWidget* window);

    void showText(const QString& title, const QString& text);
    QString text() const;

private:
    // As wide as the longest line, up to most of the screen; a longer line wraps.
    void fitWidth(const QString& text);

    QPlainTextEdit* m_text;
};

} // namespace mv

#include "widgets/field_keys.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace mv::keys {

namespace {

// The controls that turn a key's text into a change: they insert it, or select what starts with it.
bool takesText(const QObject* receiver)
{
    return qobject_cast<const QLineEdit*>(receiver) || qobject_cast<const QComboBox*>(receiver)
           || qobject_cast<const QAbstractItemView*>(receiver) || qobject_cast<const QAbstractSpinBox*>(receiver)
           || qobject_cast<const QPlainTextEdit*>(receiver) || qobject_cast<const QTextEdit*>(receiver);
}

bool isChord(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    // The third-level key as X reports it.
    if (modifiers & Qt::GroupSwitchModifier)
        return false;
#ifdef Q_OS_WIN
    // Windows reports AltGr as Ctrl and Alt together.
    if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier))
        return false;
#endif
    return modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
}

class ChordFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !takesText(watched))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().isEmpty() || !isChord(*key))
            return false;
        // The same key without its text: the control's own bindings (Ctrl+A, Ctrl+C, Alt+Down) still
        // answer it, and what it does not know goes on to its window as before.
        QKeyEvent command(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                          key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count(), key->device());
        QCoreApplication::sendEvent(watched, &command);
        key->setAccepted(command.isAccepted());
        return true;
    }
};

} // namespace

void keepChordsOutOfFields()
{
    static ChordFilter* filter = nullptr;
    if (filter)
        return;
    filter = new ChordFilter(qApp);
    qApp->installEventFilter(filter);
    QObject::connect(filter, &QObject::destroyed, qApp, [] { filter = nullptr; });
}

} // namespace mv::keys

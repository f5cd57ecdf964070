#pragma once

#include "core/file_error.h"
#include "core/vocabulary.h"
#include "core/worn_set.h"

#include <QObject>
#include <QString>

#include <optional>

namespace mv {

// How a step is named in its undo entry: "wear Ring of Might", "take Ring of Might off".
QString wearStepText(const QString& item);
QString takeOffStepText(const QString& item);

// A wear or a take-off as it was written: enough to write the worn set back as it was.
struct WornStep {
    QString path;
    CharacterClass characterClass;
    int slotNumber = 0;
    QString description;   // "wear Ring of Might", "take Ring of Might off"
    WornSet before;
    WornSet after;
    QByteArray bytesBefore;   // the file as the step found it and left it
    QByteArray bytesAfter;
};

// The last wear or take-off made from any window, which can be undone once. The windows share one.
class WornUndo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void record(WornStep step);
    const std::optional<WornStep>& last() const { return m_last; }
    // "Undo: wear Ring of Might", or "Undo" when there is nothing to undo.
    QString entryText() const;
    // Once undone, or refused, a step is not undone again.
    void forget();

    // Writes the file back as the step found it under the file's lock, only while the file still holds
    // what the step wrote: byte for byte as it was, or, where another program rewrote it saying the same,
    // the step's worn set; otherwise refused with "The worn set of <class> has changed since; nothing
    // was undone." Touches no object, so a worker may run it.
    static Result<WornChangeOutcome> undo(const WornStep& step);

signals:
    void changed();

private:
    std::optional<WornStep> m_last;
};

} // namespace mv

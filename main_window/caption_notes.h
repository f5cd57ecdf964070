#pragma once

#include <QObject>
#include <QStringList>

#include <map>

class QLabel;

namespace mv {

// Notes on what the list under a caption label does not show as it stands: while there are any, a
// warning mark inside the label, and their lines as its tooltip and accessible description. Each
// topic keeps its own lines, shown in the order of the topics; the caption text stays as it is.
class CaptionNotes : public QObject {
    Q_OBJECT
public:
    enum class Topic {
        StaleList,         // the formulas changed after the list was made
        UnlistedLines,     // lines of the slot file that no class may use
        MissingWornItems,  // worn items that no line of the slot file names
        WornFile,          // the worn-set file, or lines of it, that cannot be read
    };

    explicit CaptionNotes(QLabel* caption);

    // Replaces a topic's lines; no lines remove the topic.
    void setNotes(Topic topic, const QStringList& lines);
    void clear();
    // Every topic's lines, one a row: the tooltip's text and the accessible description.
    QString text() const;

private:
    void refresh();

    QLabel* m_caption;
    QLabel* m_mark;
    std::map<Topic, QStringList> m_notes;
};

} // namespace mv

#pragma once

#include "widgets/message_boxes.h"

#include <QStringList>

namespace mv::bench {

// Message boxes for a benchmark that expects none: every question is answered with Cancel, and what
// a box would have said is kept, for the benchmark to report as a fault.
class NoMessageBoxes : public MessageBoxes {
public:
    bool askOkCancel(const QString&, const QString&) override { return false; }
    void notify(const QString& text, const QString&, Icon) override { faults.append(text); }
    int choose(const QString&, const QString&, const QList<Choice>&, int) override { return -1; }
    QStringList faults;
};

} // namespace mv::bench

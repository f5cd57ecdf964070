#pragma once

#include <QComboBox>

class QKeyEvent;
class QWheelEvent;

namespace mv {

// The drop-down of the reference set. It tells an entry chosen in its open list (a click, Enter) from
// one stepped onto in the closed box (the arrow keys, Home and End, a typed letter, the wheel): a user
// who steps looks through the sets, and has not asked for what an entry does beyond showing a set.
class ReferenceBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // True while activated() is emitted for a step in the closed box.
    bool stepping() const { return m_stepping; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_stepping = false;
};

} // namespace mv

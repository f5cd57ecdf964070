#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace mv::bench {

// Asks the window for a repaint every 10 ms and keeps the longest time between two of its paints,
// the start and the end of the command counted as paints.
class PaintGaps : public QObject {
public:
    explicit PaintGaps(QWidget* window) : m_window(window)
    {
        window->installEventFilter(this);
        QObject::connect(&m_ask, &QTimer::timeout, window, qOverload<>(&QWidget::update));
    }

    void start()
    {
        m_clock.start();
        m_last = 0;
        m_ask.start(10);
    }

    double stopMs()
    {
        m_ask.stop();
        note();
        return double(m_longest) / 1e6;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only while a command is measured: the paused set-up between two (the save's first load)
        // asks for no repaints, and its gaps are none of the command's.
        if (watched == m_window && event->type() == QEvent::Paint && m_ask.isActive())
            note();
        return false;
    }

private:
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QWidget* m_window;
    QTimer m_ask;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace mv::bench

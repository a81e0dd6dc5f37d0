#pragma once

// Work put off until the window has first been seen.
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

// Runs a task once a window has been seen: after its first paint, or a moment after it is shown
// where it does not paint (shown minimized). For work the first sight of the window does not
// need. A child of the window, so it goes with it.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> task);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    std::function<void()> m_task;
    QTimer m_latest;
};

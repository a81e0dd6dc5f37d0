#include "afterfirstpaint.h"

#include <QEvent>
#include <QWidget>

namespace {

constexpr int kLatestMs = 250;

} // namespace

AfterFirstPaint::AfterFirstPaint(QWidget *window, std::function<void()> task)
    : QObject(window), m_task(std::move(task))
{
    window->installEventFilter(this);
    m_latest.setSingleShot(true);
    connect(&m_latest, &QTimer::timeout, this, &AfterFirstPaint::run);
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    // Counted from the showing, not from the start: a start that lists a large folder must not
    // see the moment pass before the event loop first runs.
    if (event->type() == QEvent::Show && !m_latest.isActive())
        m_latest.start(kLatestMs);
    // The paint is under way: the task waits until it has reached the screen.
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &AfterFirstPaint::run);
    }
    return false;
}

void AfterFirstPaint::run()
{
    if (!m_task)
        return;
    m_latest.stop();
    parent()->removeEventFilter(this);
    const std::function<void()> task = std::move(m_task);
    m_task = nullptr;
    task();
}

/*
 * Turns a mouse drag into a proposed panel width. The press records the start, moves only shift a
 * rubber-band line, and the release emits resized; the panel itself is never resized here, that is
 * left to the receiver. Release and Esc both finish through endDrag, which gives back the keyboard
 * grabbed by the press.
 */
#include "splitter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <algorithm>

Splitter::Splitter(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
}

void Splitter::setControl(QWidget *control)
{
    m_control = control;
}

int Splitter::proposedWidth(int globalX) const
{
    const int room = parentWidget() ? parentWidget()->width() - kMinSize - width() : kMinSize;
    // In a parent 600 wide with a bar of 4, room is 566. From a width of 200, a drag 100 to the
    // left gives 100; one 180 to the left gives 20, which is raised to 30 and so becomes 0, shut.
    const int dragged = std::max(std::min(m_startWidth + globalX - m_startGlobalX, room), kMinSize);
    return dragged <= kMinSize ? 0 : dragged;
}

void Splitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_control)
        return;
    m_dragging = true;
    m_moved = false;
    m_startGlobalX = event->globalPosition().toPoint().x();
    m_startWidth = m_control->width();
    // Esc must reach the splitter although it never takes the focus.
    grabKeyboard();
}

void Splitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const int globalX = event->globalPosition().toPoint().x();
    // Until the pointer leaves its starting column, the press still counts as a click.
    if (globalX == m_startGlobalX && !m_moved)
        return;
    m_moved = true;
    if (!m_line)
        m_line = new QRubberBand(QRubberBand::Line, parentWidget());
    const int x = m_control->x() + proposedWidth(globalX);
    m_line->setGeometry(x, y(), width(), height());
    m_line->show();
}

void Splitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    // Read before endDrag, which clears it.
    const bool moved = m_moved;
    const int globalX = event->globalPosition().toPoint().x();
    endDrag();
    if (moved)
        emit resized(proposedWidth(globalX));
    else if (m_startWidth == 0)
        emit resized(kMinSize);
}

void Splitter::keyPressEvent(QKeyEvent *event)
{
    if (m_dragging && event->key() == Qt::Key_Escape) {
        endDrag();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Splitter::endDrag()
{
    m_dragging = false;
    m_moved = false;
    releaseKeyboard();
    if (m_line)
        m_line->hide();
}

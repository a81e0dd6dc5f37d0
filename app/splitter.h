#pragma once

// The bar that sizes the navigator beside the rest of the window.
#include <QWidget>

class QRubberBand;

// The bar between a left-docked panel and the rest of the window. A drag shows a line and sizes the
// panel on release; a drag that ends at the least width snaps the panel shut, a click opens a shut
// panel, Esc cancels a drag.
class Splitter : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinSize = 30;

    explicit Splitter(QWidget *parent = nullptr);

    // The panel whose width a drag changes.
    void setControl(QWidget *control);

signals:
    void resized(int width);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int proposedWidth(int globalX) const;
    void endDrag();

    QWidget *m_control = nullptr;
    QRubberBand *m_line = nullptr;
    bool m_dragging = false;
    bool m_moved = false;
    int m_startGlobalX = 0;
    int m_startWidth = 0;
};

#pragma once

// The info bar's labels, as wide as their texts.
#include <QLabel>

// A label of the info bar: exactly as wide as its text. QLabel's own size hint adds the glyphs'
// overhang, which at the designed size pushes the end of the line past the bar.
class InfoLabel : public QLabel
{
    Q_OBJECT

public:
    explicit InfoLabel(QWidget *parent = nullptr) : QLabel(parent) {}

    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()), QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

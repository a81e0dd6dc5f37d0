#include "compactcombobox.h"

#include <QStyleOptionComboBox>
#include <QtMath>
#include <algorithm>

namespace dunvari {

CompactComboBox::CompactComboBox(QWidget *parent) : QComboBox(parent) {}

void CompactComboBox::setPictureSize(QSize size)
{
    if (size == m_pictureSize)
        return;
    m_pictureSize = size;
    updateGeometry();
    update();
}

QSize CompactComboBox::pictureSize() const
{
    return m_pictureSize.isValid() ? m_pictureSize : iconSize();
}

// QComboBox's own reckoning for that policy: one line of text or a picture, whichever is
// taller, in the style's frame, from the width it starts at (-1) with no entry measured.
QSize CompactComboBox::sizeHint() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const int line = std::max(qCeil(QFontMetricsF(fontMetrics()).height()), 14) + 2;
    const QSize content(-1, std::max(line, option.iconSize.height() + 2));
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
}

QSize CompactComboBox::minimumSizeHint() const
{
    return sizeHint();
}

void CompactComboBox::showPopup()
{
    setIconSize(pictureSize());
    QComboBox::showPopup();
}

void CompactComboBox::initStyleOption(QStyleOptionComboBox *option) const
{
    QComboBox::initStyleOption(option);
    option->iconSize = pictureSize();
}

} // namespace dunvari

#pragma once

// The drop-down list every chooser of the window is built on.
#include <QComboBox>

namespace dunvari {

// A drop-down list whose size comes from its frame alone, never from its entries, as under
// QComboBox::AdjustToMinimumContentsLengthWithIcon. QComboBox builds its drop-down list (a popup
// window with a list view and scrollers) the moment that policy or an icon size is set, which
// costs a start more than everything else the box does; here the list is built on first use.
class CompactComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CompactComboBox(QWidget *parent = nullptr);

    // The size entries' pictures are drawn at; until set, the style's small icon size.
    void setPictureSize(QSize size);
    QSize pictureSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void initStyleOption(QStyleOptionComboBox *option) const override;

private:
    QSize m_pictureSize;
};

} // namespace dunvari

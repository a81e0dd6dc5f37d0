#include "combobox.h"

#include <QSignalBlocker>

ComboBox::ComboBox(QWidget *parent) : dunvari::CompactComboBox(parent)
{
    // Every user pick, arrow key, wheel turn and typed search ends in `activated`; programmatic
    // changes never do.
    connect(this, &QComboBox::activated, this, &ComboBox::userActivated);
}

void ComboBox::Clear()
{
    const QSignalBlocker blocker(this);
    clear();
    m_lastIndex = -1;
}

void ComboBox::Append(const QString &caption, std::int32_t number)
{
    const QSignalBlocker blocker(this);
    const int selected = currentIndex();
    addItem(caption, QVariant::fromValue<qint32>(number));
    // QComboBox selects the first entry added; an appended entry must not change the selection.
    if (currentIndex() != selected)
        setCurrentIndex(selected);
}

int ComboBox::FindNumber(std::int32_t number) const
{
    for (int i = 0; i < count(); ++i) {
        if (Number(i) == number)
            return i;
    }
    return -1;
}

void ComboBox::Select(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    m_lastIndex = currentIndex();
}

int ComboBox::Selected() const
{
    return currentIndex();
}

std::int32_t ComboBox::Number(int index) const
{
    return itemData(index).value<qint32>();
}

void ComboBox::userActivated(int index)
{
    if (index == m_lastIndex)
        return;
    m_lastIndex = index;
    emit changed();
}

ComboBox::UpdateBracket::UpdateBracket(ComboBox *list) : m_list(list)
{
    m_list->setUpdatesEnabled(false);
}

ComboBox::UpdateBracket::~UpdateBracket()
{
    m_list->setUpdatesEnabled(true);
}

#include "filtercombobox.h"

#include "filelistbox.h"

namespace dunvari {

FilterComboBox::FilterComboBox(QWidget *parent)
    : CompactComboBox(parent),
      m_filter(QStringLiteral("Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj"))
{
    buildEntries();
    connect(this, &QComboBox::activated, this, &FilterComboBox::filterChosen);
}

void FilterComboBox::setFilter(const QString &filter)
{
    if (filter.compare(m_filter, Qt::CaseInsensitive) == 0)
        return;
    m_filter = filter;
    buildEntries();
    if (m_fileList)
        m_fileList->setMask(mask());
}

void FilterComboBox::setFileList(FileListBox *fileList)
{
    m_fileList = fileList;
}

QString FilterComboBox::mask() const
{
    if (count() == 0)
        return QStringLiteral("*.*");
    int index = currentIndex();
    if (index < 0) {
        index = count() - 1;
        auto *self = const_cast<FilterComboBox *>(this);
        const QSignalBlocker blocker(self);
        self->setCurrentIndex(index);
    }
    return m_masks.at(index);
}

void FilterComboBox::buildEntries()
{
    const QSignalBlocker blocker(this);
    clear();
    m_masks.clear();
    QString rest = m_filter;
    for (qsizetype bar = rest.indexOf(QLatin1Char('|')); bar >= 0;
         bar = rest.indexOf(QLatin1Char('|'))) {
        const QString description = rest.left(bar);
        rest.remove(0, bar + 1);
        QString mask;
        if (const qsizetype next = rest.indexOf(QLatin1Char('|')); next >= 0) {
            mask = rest.left(next);
            rest.remove(0, next + 1);
        } else {
            mask = rest;
            rest.clear();
        }
        addItem(description);
        m_masks.append(mask);
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void FilterComboBox::filterChosen()
{
    if (m_fileList == nullptr)
        return;
    try {
        m_fileList->setMask(mask());
    } catch (const std::exception &e) {
        emit failed(QString::fromUtf8(e.what()));
    }
}

} // namespace dunvari

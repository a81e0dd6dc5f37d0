#include "filtercombobox.h"

#include "filelistbox.h"

FilterComboBox::FilterComboBox(QWidget *parent)
    : QComboBox(parent),
      m_filter(QStringLiteral("Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj"))
{}

void FilterComboBox::setFilter(const QString &filter)
{
    m_filter = filter;
}
void FilterComboBox::setFileList(FileListBox *fileList)
{
    m_fileList = fileList;
}
QString FilterComboBox::mask() const
{
    return QStringLiteral("*.*");
}
void FilterComboBox::buildEntries() {}
void FilterComboBox::filterChosen(int) {}

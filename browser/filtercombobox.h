#pragma once

// The filter chooser.
#include "compactcombobox.h"

#include <string>
#include <vector>

namespace dunvari {

class FileListBox;
class FilterEntryModel;

// cbFilters: descriptions and masks from a filter text; choosing one sends its mask to the file
// list.
class FilterComboBox : public CompactComboBox
{
    Q_OBJECT

public:
    explicit FilterComboBox(QWidget *parent = nullptr);

    QString filter() const { return m_filter; }
    // Ignored when equal to the current text with letter case ignored; otherwise rebuilds the
    // entries and sends the mask in force, which raises FolderError when the listing
    // fails.
    void setFilter(const QString &filter);
    void setFileList(FileListBox *fileList);
    FileListBox *fileList() const { return m_fileList; }
    // The selected entry's mask as the system's bytes; with nothing selected the last entry is
    // selected first; "*.*" when there are no entries.
    std::string mask() const;
    std::vector<std::string> masks() const;

signals:
    void failed(const QString &message);

private:
    void buildEntries();
    void filterChosen();

    FileListBox *m_fileList = nullptr;
    QString m_filter;
    FilterEntryModel *m_entries;
};

} // namespace dunvari

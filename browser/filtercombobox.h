#pragma once

// The filter chooser.
#include "compactcombobox.h"

#include <memory>
#include <string>
#include <string_view>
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

    // Made from the UTF-8 text anew on each call.
    QString filter() const;
    // The filter text in UTF-8, as it was handed in.
    std::string_view filterText() const { return m_filter; }
    // Ignored when equal to the current text with letter case ignored; otherwise rebuilds the
    // entries and sends the mask in force, which raises FolderError when the listing
    // fails. The chooser keeps no copy of the UTF-8 text: keeper holds its bytes for as long
    // as the chooser shows them.
    void setFilter(std::string_view filter, std::shared_ptr<const void> keeper);
    void setFilter(std::string filter);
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
    std::shared_ptr<const void> m_keeper;
    std::string_view m_filter;
    FilterEntryModel *m_entries;
};

} // namespace dunvari

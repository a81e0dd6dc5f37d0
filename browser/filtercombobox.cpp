#include "filtercombobox.h"

#include "filelistbox.h"
#include "pathcodec.h"

#include <QAbstractListModel>

#include <vector>

namespace dunvari {

// The entries as places in the filter text: a filter of a million entries costs its text and
// three numbers an entry, where a standard item model costs hundreds of bytes an entry and
// seconds to fill.
class FilterEntryModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Pairs of a description and a mask, each ended by a bar; the last mask may run to the end
    // of the text, and a description with no bar after it is dropped.
    void setFilter(const QString &filter)
    {
        beginResetModel();
        m_filter = filter;
        m_entries.clear();
        // Counted first: a growing list of a large filter's entries would hold twice its size.
        std::size_t count = 0;
        forEachEntry(filter, [&count](const Entry &) { ++count; });
        m_entries.shrink_to_fit();
        m_entries.reserve(count);
        forEachEntry(filter, [this](const Entry &entry) { m_entries.push_back(entry); });
        endResetModel();
    }

    std::string mask(int row) const
    {
        const Entry &entry = m_entries.at(static_cast<std::size_t>(row));
        return MaskBytes(m_filter.mid(entry.mask, entry.end - entry.mask));
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const Entry &entry = m_entries.at(static_cast<std::size_t>(index.row()));
        return m_filter.mid(entry.description, entry.mask - 1 - entry.description);
    }

private:
    struct Entry
    {
        qsizetype description;
        qsizetype mask;
        qsizetype end;
    };

    template <typename Visit> static void forEachEntry(const QString &filter, Visit visit)
    {
        qsizetype start = 0;
        for (qsizetype bar = filter.indexOf(u'|'); bar >= 0; bar = filter.indexOf(u'|', start)) {
            const qsizetype next = filter.indexOf(u'|', bar + 1);
            const qsizetype end = next >= 0 ? next : filter.size();
            visit(Entry{start, bar + 1, end});
            start = end + 1;
        }
    }

    QString m_filter;
    std::vector<Entry> m_entries;
};

FilterComboBox::FilterComboBox(QWidget *parent)
    : CompactComboBox(parent),
      m_filter(
          QStringLiteral("Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj")),
      m_entries(new FilterEntryModel(this))
{
    setModel(m_entries);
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

std::string FilterComboBox::mask() const
{
    if (count() == 0)
        return "*.*";
    int index = currentIndex();
    if (index < 0) {
        index = count() - 1;
        auto *self = const_cast<FilterComboBox *>(this);
        const QSignalBlocker blocker(self);
        self->setCurrentIndex(index);
    }
    return m_entries->mask(index);
}

std::vector<std::string> FilterComboBox::masks() const
{
    std::vector<std::string> masks;
    masks.reserve(static_cast<std::size_t>(count()));
    for (int row = 0; row < count(); ++row)
        masks.push_back(m_entries->mask(row));
    return masks;
}

void FilterComboBox::buildEntries()
{
    const QSignalBlocker blocker(this);
    m_entries->setFilter(m_filter);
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

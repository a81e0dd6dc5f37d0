#include "filtercombobox.h"

#include "filelistbox.h"
#include "pathcodec.h"

#include <QAbstractListModel>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace dunvari {

namespace {

// A piece of the filter text as the whole text's conversion has it: QString::fromUtf8 drops a
// byte order mark at the start of what it converts, so only the text's own start may lose one.
// A piece starts at a byte that is no continuation byte, where even invalid UTF-8 converts as
// it does inside the whole.
QString pieceText(std::string_view filter, std::size_t start, std::size_t end)
{
    const char *bytes = filter.data() + start;
    const auto size = static_cast<qsizetype>(end - start);
    if (start == 0)
        return QString::fromUtf8(bytes, size);
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
    return decode(QByteArrayView(bytes, size));
}

// QString's comparison without regard to letter case, of two UTF-8 texts converted a piece at
// a time: a large filter whole in UTF-16 would cost twice its size. Qt 6.4's stateful decoder
// drops characters across pieces, so each piece ends where a character starts.
bool sameIgnoringCase(std::string_view first, std::string_view second)
{
    constexpr qsizetype kPiece = 64 * 1024;
    struct Side
    {
        std::string_view text;
        std::size_t at = 0;
        QString rest;

        bool done() const { return at == text.size(); }
        void fill()
        {
            while (rest.size() < kPiece && !done()) {
                std::size_t end = std::min(text.size(), at + std::size_t(kPiece));
                while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                    ++end;
                rest += pieceText(text, at, end);
                at = end;
            }
        }
    };
    Side one{first, 0, {}}, other{second, 0, {}};
    for (;;) {
        one.fill();
        other.fill();
        if (one.done() && other.done())
            return one.rest.compare(other.rest, Qt::CaseInsensitive) == 0;
        // A side at its end that holds no more than the other has already is the shorter.
        if ((one.done() && one.rest.size() <= other.rest.size()) ||
            (other.done() && other.rest.size() <= one.rest.size()))
            return false;
        // Pieces hold whole characters: a surrogate pair cut at the shorter rest's end is unequal
        // to the character there, as it is whole.
        const qsizetype common = std::min(one.rest.size(), other.rest.size());
        if (QStringView(one.rest).first(common).compare(QStringView(other.rest).first(common),
                                                        Qt::CaseInsensitive) != 0)
            return false;
        one.rest.remove(0, common);
        other.rest.remove(0, common);
    }
}

} // namespace

// The entries as places in the filter's UTF-8 text, made into text only when shown: a filter of
// a million entries costs its bytes and three numbers an entry, where a standard item model
// costs hundreds of bytes an entry and seconds to fill.
class FilterEntryModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Pairs of a description and a mask, each ended by a bar; the last mask may run to the end
    // of the text, and a description with no bar after it is dropped.
    void setFilter(std::string_view filter)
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
        return MaskBytes(pieceText(m_filter, entry.mask, entry.end));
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
        return pieceText(m_filter, entry.description, entry.mask - 1);
    }

private:
    struct Entry
    {
        std::size_t description;
        std::size_t mask;
        std::size_t end;
    };

    template <typename Visit> static void forEachEntry(std::string_view filter, Visit visit)
    {
        std::size_t start = 0;
        for (std::size_t bar = filter.find('|'); bar != std::string_view::npos;
             bar = filter.find('|', start)) {
            const std::size_t next = filter.find('|', bar + 1);
            const std::size_t end = next != std::string_view::npos ? next : filter.size();
            visit(Entry{start, bar + 1, end});
            start = end + 1;
        }
    }

    std::string_view m_filter;
    std::vector<Entry> m_entries;
};

FilterComboBox::FilterComboBox(QWidget *parent)
    : CompactComboBox(parent),
      m_filter("Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj"),
      m_entries(new FilterEntryModel(this))
{
    setModel(m_entries);
    buildEntries();
    connect(this, &QComboBox::activated, this, &FilterComboBox::filterChosen);
}

QString FilterComboBox::filter() const
{
    return pieceText(m_filter, 0, m_filter.size());
}

void FilterComboBox::setFilter(std::string_view filter, std::shared_ptr<const void> keeper)
{
    if (sameIgnoringCase(filter, m_filter))
        return;
    m_filter = filter;
    m_keeper = std::move(keeper);
    buildEntries();
    if (m_fileList)
        m_fileList->setMask(mask());
}

void FilterComboBox::setFilter(std::string filter)
{
    auto kept = std::make_shared<const std::string>(std::move(filter));
    const std::string_view text = *kept;
    setFilter(text, std::move(kept));
}

void FilterComboBox::setFilter(const QString &filter)
{
    setFilter(filter.toStdString());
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

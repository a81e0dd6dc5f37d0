/*
 * Shows a NameList as a flat list model, row for row in the list's own order. reset swaps the
 * names between the model's reset signals, so that views drop indexes into the old list.
 */
#include "namelistmodel.h"

#include "pathcodec.h"

#include <utility>

namespace dunvari {

void NameListModel::reset(NameList names)
{
    beginResetModel();
    m_names = std::move(names);
    endResetModel();
}

int NameListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_names.size());
}

QVariant NameListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const std::string_view name = m_names.at(static_cast<std::size_t>(index.row()));
    return PathText(name);
}

} // namespace dunvari

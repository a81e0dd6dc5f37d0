/*
 * Feeds the folder list from two sources joined into one run of rows: the path entries of a
 * folder, then its subfolders. A row below m_parts.size() is a path entry; for a later row,
 * subtracting that size gives the index into m_subfolders. reset replaces both parts between the
 * model's reset signals, and folderAt, rowCount and data depend on the split.
 */
#include "foldermodel.h"

#include "browserpictures.h"
#include "foldersystem.h"
#include "pathcodec.h"

#include <algorithm>
#include <utility>

namespace dunvari {

FolderModel::FolderModel(const dunvari::FolderSystem &system, QObject *parent)
    : QAbstractListModel(parent), m_system(system)
{}

void FolderModel::reset(const std::string &folder, NameList subfolders)
{
    beginResetModel();
    m_parts = m_system.PathEntries(folder);
    m_subfolders = std::move(subfolders);
    endResetModel();
}

std::string FolderModel::folderAt(int row) const
{
    const auto rows = static_cast<std::size_t>(row);
    // Without path entries there is nothing to join to, so even a row that shows a subfolder gives
    // an empty path.
    if (m_parts.empty())
        return {};
    std::string path = m_parts.front();
    // With the entries "/", "srv", "data" and the subfolder "docs", row 1 stops at "/srv", while
    // row 3 joins all the entries here and "docs" below.
    for (std::size_t i = 1; i < m_parts.size() && i <= rows; ++i)
        path = m_system.JoinPath(path, m_parts[i]);
    if (rows >= m_parts.size())
        path = m_system.JoinPath(path, m_subfolders.at(rows - m_parts.size()));
    return path;
}

int FolderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_parts.size() + m_subfolders.size());
}

QVariant FolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const bool pathEntry = row < m_parts.size();
    switch (role) {
    case Qt::DisplayRole: {
        const std::string_view name =
            pathEntry ? std::string_view(m_parts[row]) : m_subfolders.at(row - m_parts.size());
        return PathText(name);
    }
    case Qt::DecorationRole: {
        // Looked up on the first paint, so that building the window never scans an icon theme.
        if (m_pictures.empty()) {
            m_pictures = {PictureFor(BrowserPicture::OpenFolder),
                          PictureFor(BrowserPicture::CurrentFolder),
                          PictureFor(BrowserPicture::ClosedFolder)};
        }
        if (!pathEntry)
            return m_pictures[2];
        return m_pictures[static_cast<int>(row) == currentRow() ? 1 : 0];
    }
    case DepthRole:
        // Subfolders share one depth, a level below the current folder: three path entries have
        // depths 0, 1 and 2, and each subfolder has 3.
        return static_cast<int>(pathEntry ? row : m_parts.size());
    default:
        return {};
    }
}

} // namespace dunvari

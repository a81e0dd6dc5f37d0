#pragma once

// The folder list's entries.
#include "namelist.h"

#include <QAbstractListModel>
#include <QIcon>

#include <string>
#include <vector>

namespace dunvari {

class FolderSystem;

// The folder list's entries: the path from the root down to the current folder, then the current
// folder's subfolders.
class FolderModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int DepthRole = Qt::UserRole;

    // The path entries follow the system's path rules.
    explicit FolderModel(const FolderSystem &system, QObject *parent = nullptr);

    // folder is an absolute path as bytes (UTF-8 on Windows).
    void reset(const std::string &folder, NameList subfolders);
    int currentRow() const { return static_cast<int>(m_parts.size()) - 1; }
    // The absolute path, as bytes, of the folder an entry stands for.
    std::string folderAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const FolderSystem &m_system;
    std::vector<std::string> m_parts;
    NameList m_subfolders;
    mutable std::vector<QIcon> m_pictures;
};

} // namespace dunvari

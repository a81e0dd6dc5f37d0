#pragma once

// A NameList as a list model.
#include "namelist.h"

#include <QAbstractListModel>

namespace dunvari {

// Shows a NameList; names become text only when a view asks for a visible row.
class NameListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void reset(NameList names);
    const NameList &names() const { return m_names; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    NameList m_names;
};

} // namespace dunvari

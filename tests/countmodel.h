#pragma once

// Lists of any number of entries for the list view's suites: rows that cost nothing until asked
// for, and a list about the size of the window's file list that shows them.
#include "uniformlistview.h"

#include <QAbstractListModel>

// Rows that cost nothing until asked for, as many as wanted.
class CountModel : public QAbstractListModel
{
public:
    explicit CountModel(int rows) : m_rows(rows) {}

    // The rows become others, as a new listing makes them.
    void reset(int rows)
    {
        beginResetModel();
        m_rows = rows;
        ++m_listing;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        if (m_listing == 0)
            return QStringLiteral("Entry %1").arg(index.row());
        return QStringLiteral("Listing %1 entry %2").arg(m_listing).arg(index.row());
    }

private:
    int m_rows;
    int m_listing = 0;
};

constexpr int kMillion = 1'000'000;

// A list of one entry at a time, at about the size of the window's file list, shown.
struct ShownList
{
    explicit ShownList(QAbstractItemModel &model)
    {
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.resize(200, 130);
        view.setModel(&model);
        view.show();
    }

    dunvari::UniformListView view;
};

/*
 * Presents result rows as a flat four-column table for a list view. setRows swaps the whole list
 * inside a model reset, while the headers are stored separately and change without touching the
 * rows.
 */
#include "ResultListModel.h"

namespace lumi::users {

// The header list starts with Columns empty strings, so headerData and setHeader can index it
// directly.
ResultListModel::ResultListModel(QObject *parent) : QAbstractTableModel(parent), m_headers(Columns) {}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children here, so the table stays flat.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ResultLine &line = m_rows[index.row()];
    // The number score is given only for column 0, whatever column asks for it.
    if (role == NumberScoreRole)
        return index.column() == 0 ? QVariant(line.numberScore) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return line.first;
    case 1: return line.result;
    case 2: return line.date;
    case 3: return line.time;
    default: return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Columns)
        return {};
    return m_headers[section];
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void ResultListModel::setHeaders(const QStringList &headers)
{
    for (int column = 0; column < Columns; ++column)
        m_headers[column] = headers.value(column);
    emit headerDataChanged(Qt::Horizontal, 0, Columns - 1);
}

void ResultListModel::setHeader(int column, const QString &text)
{
    if (column < 0 || column >= Columns)
        return;
    m_headers[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void ResultListModel::setRows(QList<ResultLine> rows)
{
    // The reset tells attached views that every old index is gone.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

}  // namespace lumi::users

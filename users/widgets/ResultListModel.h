#pragma once
// The rows of the results viewer's list, as read from the store: a small
// model, so that a listing of many results is handed to the list in one step
// and the list asks only for the rows it draws.

#include "Progress.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace lumi::users {

class ResultListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Item data beyond the four texts: numberScore's text, for the chart.
    static constexpr int NumberScoreRole = Qt::UserRole + 2;
    static constexpr int Columns = 4;  // first, result, date, time

    explicit ResultListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setHeaders(const QStringList &headers);
    void setHeader(int column, const QString &text);
    // Replaces every row at once.
    void setRows(QList<ResultLine> rows);
    void clear() { setRows({}); }
    const QList<ResultLine> &rows() const { return m_rows; }

private:
    QList<ResultLine> m_rows;
    QStringList m_headers;
};

}  // namespace lumi::users

#pragma once
// The results viewer's progress chart: the listed results with a number
// score, one point per run in time order, on a scale of 0 to 100. A small
// painter, not a charting library: one line and its points are all it
// draws. It paints only while shown.

#include "ProgressFacts.h"

#include <QWidget>

namespace lumi::users {

class ProgressChart : public QWidget {
    Q_OBJECT
public:
    explicit ProgressChart(QWidget *parent = nullptr);

    void setSeries(const ChartSeries &series);
    const ChartSeries &series() const { return m_series; }

    // Where the scores are drawn, and where point i lies in it: runs evenly
    // spaced from left to right, score 0 at the bottom and 100 at the top.
    QRectF plotArea() const;
    QPointF pointPosition(int index) const;

    static QColor lineColour();
    static QColor pointColour();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointF Position(const QRectF &area, int index) const;

    ChartSeries m_series;
};

}  // namespace lumi::users

/*
 * Draws one result series as a line chart whose scores run from 0 at the bottom of the plot to 100
 * at the top. setSeries stores the series and asks for a repaint. paintEvent then fills the
 * widget, draws the gridlines and their labels, the first and last run times, the joining segments
 * and, for smaller series, a dot per run. Position places each point, and pointPosition gives the
 * same placement for the current plot area.
 */
#include "ProgressChart.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumi::users {
namespace {

constexpr int Gridlines[] = {0, 25, 50, 75, 100};
// Points are drawn while they stay apart; beyond this the line alone shows
// the runs.
constexpr int Most_Points = 250;
constexpr qreal Point_Radius = 3.5;

}  // namespace

ProgressChart::ProgressChart(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    // paintEvent fills the whole rectangle white itself, so Qt can skip clearing the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor ProgressChart::lineColour()
{
    return QColor(90, 130, 210);
}

QColor ProgressChart::pointColour()
{
    return QColor(0, 0, 128);
}

void ProgressChart::setSeries(const ChartSeries &series)
{
    m_series = series;
    update();
}

QRectF ProgressChart::plotArea() const
{
    const QFontMetrics metrics(font());
    // The left margin is the width of "100", the widest gridline label, plus room for the 6-pixel
    // gap left before the plot.
    const qreal left = metrics.horizontalAdvance(QStringLiteral("100")) + 12;
    const qreal top = metrics.height() / 2.0 + 6;
    const qreal bottom = metrics.height() + 10;
    const qreal right = 16;
    // Width and height never drop below 1, so a tiny widget still gets a valid, non-empty area.
    return QRectF(left, top, qMax<qreal>(1, width() - left - right), qMax<qreal>(1, height() - top - bottom));
}

QPointF ProgressChart::pointPosition(int index) const
{
    return Position(plotArea(), index);
}

QPointF ProgressChart::Position(const QRectF &area, int index) const
{
    const qsizetype count = m_series.points.size();
    // An index outside the series gives a null point, (0, 0).
    if (index < 0 || index >= count)
        return QPointF();
    // A single run sits at the centre, which also avoids dividing by count - 1 = 0; otherwise,
    // with 5 runs, left 40 and width 400, index 2 lands at 40 + 400*2/4 = 240.
    const qreal x = count == 1 ? area.center().x() : area.left() + area.width() * qreal(index) / qreal(count - 1);
    // With bottom 200 and height 160, a score of 75 gives y = 200 - 120 = 80.
    const qreal y = area.bottom() - area.height() * m_series.points[index].score / 100.0;
    return QPointF(x, y);
}

void ProgressChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRectF area = plotArea();
    const QFontMetrics metrics(font());
    painter.setFont(font());
    for (const int score : Gridlines) {
        const qreal y = area.bottom() - area.height() * score / 100.0;
        painter.setPen(QColor(215, 215, 215));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(QColor(64, 64, 64));
        // The label box runs from x = 0 to 6 pixels short of the plot and is centred on the
        // gridline, so right alignment puts each number beside its line.
        const QRectF label(0, y - metrics.height() / 2.0, area.left() - 6, metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(score));
    }

    const QList<ChartPoint> &points = m_series.points;
    if (points.isEmpty())
        return;
    // The dates of the first and the last run under the ends of the line.
    const QRectF dates(area.left(), area.bottom() + 4, area.width(), metrics.height());
    // Only the first ten characters of the time text are shown.
    painter.drawText(dates, Qt::AlignLeft | Qt::AlignTop, Time_Text(points.first().when).left(10));
    if (points.size() > 1)
        painter.drawText(dates, Qt::AlignRight | Qt::AlignTop, Time_Text(points.last().when).left(10));

    painter.setRenderHint(QPainter::Antialiasing);
    if (points.size() > 1) {
        // Separate segments: stroking one long zigzag path costs a hundred
        // times more, for a picture that looks the same.
        QList<QLineF> segments;
        segments.reserve(points.size() - 1);
        QPointF previous = Position(area, 0);
        for (int i = 1; i < points.size(); ++i) {
            const QPointF next = Position(area, i);
            segments.append(QLineF(previous, next));
            previous = next;
        }
        painter.setPen(QPen(lineColour(), 2));
        painter.drawLines(segments);
    }
    // Past Most_Points the dots would crowd together, so only the line is drawn.
    if (points.size() <= Most_Points) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(pointColour());
        for (int i = 0; i < points.size(); ++i)
            painter.drawEllipse(Position(area, i), Point_Radius, Point_Radius);
    }
}

}  // namespace lumi::users

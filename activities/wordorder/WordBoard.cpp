/*
 * Holds one `TextTile` per word, with a tile's id being its index in `m_tiles`. Tiles sit in two
 * areas: an upper strip of placed tiles and a lower pool. `arrange` says which ids go in each area
 * and in what order, and `layoutTiles` flows them into rows at the largest font size that fits.
 * Each tile's mouse events pass through `eventFilter`, which turns a press and release into
 * `tileClicked` and a drag into `tileDropped` with a strip index. A drop only emits that signal
 * and lays the tiles out again; `m_placed` and `m_pool` change only through `setWords` or
 * `arrange`.
 */
#include "WordBoard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace lumi::activity
{
namespace
{

constexpr int Gap = 8;      // between tiles and rows
constexpr int Inset = 10;   // inside each area
constexpr int AreaGap = 12; // between the two areas
// The range of font pixel sizes that `fittingPixels` tries.
constexpr int MaxPixels = 22;
constexpr int MinPixels = 9;
constexpr int MinTileWidth = 48; // "a" still makes a tile a finger can hit

} // namespace

WordBoard::WordBoard(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize WordBoard::sizeHint() const
{
    return QSize(720, 300);
}

QSize WordBoard::minimumSizeHint() const
{
    return QSize(320, 180);
}

QRect WordBoard::stripArea() const
{
    // With a height of 300, the strip spans rows 0 to 143.
    return QRect(0, 0, width(), (height() - AreaGap) / 2);
}

QRect WordBoard::poolArea() const
{
    const QRect strip = stripArea();
    // With a height of 300, the pool starts at 156 and is 144 high. The pool is never shorter than
    // the strip.
    return QRect(0, strip.bottom() + 1 + AreaGap, width(), height() - strip.height() - AreaGap);
}

void WordBoard::setWords(const QStringList &words)
{
    // Out of the list before they go: a tile being destroyed still passes
    // its last events through the filter.
    const QList<TextTile *> old = std::exchange(m_tiles, {});
    // The tiles are deleted only after `m_tiles` no longer lists them.
    qDeleteAll(old);
    m_slots.clear();
    m_placed.clear();
    m_pool.clear();
    m_pressed = -1;
    m_dragging = false;
    m_dropIndex = -1;
    for (int id = 0; id < words.size(); ++id) {
        auto *tile = new TextTile(this);
        tile->setObjectName(QStringLiteral("tileWord%1").arg(id + 1));
        tile->setText(words[id]);
        tile->setAccessibleName(words[id]);
        tile->installEventFilter(this);
        tile->show();
        m_tiles.append(tile);
        m_slots.append(QRect());
        // Every new word starts in the pool, in the given order.
        m_pool.append(id);
    }
    layoutTiles();
}

// The ids are taken as given; each id is expected in exactly one of the two lists.
void WordBoard::arrange(const QList<int> &placed, const QList<int> &pool)
{
    m_placed = placed;
    m_pool = pool;
    layoutTiles();
}

void WordBoard::setLook(int id, TextTile::Look look)
{
    // `value` returns null for an unknown id, so such ids are ignored.
    if (TextTile *tile = m_tiles.value(id))
        tile->setLook(look);
}

void WordBoard::setCursorTile(int id)
{
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setCurrent(i == id);
}

QSize WordBoard::tileSize(int id, int pixels) const
{
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    // The tile's text area is 14 px in from each side and 10 px from the
    // top and the bottom (TextTile).
    const int widest = qMax(MinTileWidth, width() - 2 * Inset);
    // From here `width` names the tile's width, not the widget's. The clamp keeps even a long word
    // within one row of an area.
    const int width = std::clamp(metrics.horizontalAdvance(m_tiles[id]->text()) + 34, MinTileWidth, widest);
    // Height depends only on the font, so every tile has the same height at one pixel size.
    return QSize(width, metrics.height() + 22);
}

int WordBoard::fittingPixels() const
{
    const QRect area = stripArea().adjusted(Inset, Inset, -Inset, -Inset);
    // Sizes are tried from 22 down to 10. Size 9 is only the fallback and is never tested.
    for (int pixels = MaxPixels; pixels > MinPixels; --pixels) {
        int total = 0, widest = 0, height = 0;
        for (int id = 0; id < m_tiles.size(); ++id) {
            const QSize size = tileSize(id, pixels);
            total += size.width() + Gap;
            widest = qMax(widest, size.width());
            height = size.height();
        }
        // Every full row leaves less than the widest tile empty, so no order
        // of the tiles takes more rows than this.
        const int room = area.width() - widest - Gap;
        // Worked example: inner width 700, widest tile 100 and gap 8 give room 592. A total of
        // 1300 then gives 1300 / 592 + 1 = 3 rows. With no room at all, each tile is counted as
        // its own row.
        const int rows = room > 0 ? total / room + 1 : int(m_tiles.size());
        // Both areas have the same width and the pool is at least as tall, so a size that fits the
        // strip fits every tile in either area.
        if (rows * (height + Gap) - Gap <= area.height())
            return pixels;
    }
    return MinPixels;
}

void WordBoard::layoutTiles()
{
    if (m_tiles.isEmpty())
        return;
    m_pixels = fittingPixels();
    // Lays `ids` left to right and starts a new row when the next tile would pass the right edge.
    // A tile alone on a row is placed even if it is wider than the row.
    const auto flow = [this](const QRect &area, const QList<int> &ids, bool centred) {
        const QRect inner = area.adjusted(Inset, Inset, -Inset, -Inset);
        QList<int> row;
        int x = inner.left(), y = inner.top();
        const auto endRow = [&] {
            // A centred row moves right by half the room it leaves.
            if (centred && !row.isEmpty()) {
                // `row.last()` is the rightmost tile, so this is half the empty room at the row's
                // right end.
                const int shift = (inner.right() + 1 - (m_slots[row.last()].right() + 1)) / 2;
                for (int id : row)
                    m_slots[id].translate(shift, 0);
            }
            row.clear();
        };
        for (int id : ids) {
            const QSize size = tileSize(id, m_pixels);
            if (!row.isEmpty() && x + size.width() > inner.right() + 1) {
                endRow();
                x = inner.left();
                // All tiles share one height, so the next tile's height serves as the row height.
                y += size.height() + Gap;
            }
            m_slots[id] = QRect(QPoint(x, y), size);
            row.append(id);
            x += size.width() + Gap;
        }
        endRow();
    };
    // The strip is left-aligned and the pool is centred.
    flow(stripArea(), m_placed, false);
    flow(poolArea(), m_pool, true);
    // Every tile is put back at its slot, including one that was being dragged.
    for (int id = 0; id < m_tiles.size(); ++id)
        m_tiles[id]->setGeometry(m_slots[id]);
    update();
}

void WordBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTiles();
}

void WordBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors::MidBlue, 2, Qt::DashLine));
    painter.setBrush(colors::PaleBlue);
    // The strip gets a dashed outline and a fill; the pool gets only a solid outline.
    painter.drawRoundedRect(QRectF(stripArea()).adjusted(1, 1, -1, -1), 12, 12);
    painter.setPen(QPen(colors::PaleBlue, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(poolArea()).adjusted(1, 1, -1, -1), 12, 12);

    // The drop bar is drawn only while a drag is over the strip.
    if (!m_dragging || m_dropIndex < 0)
        return;
    // Where the dragged tile would go: an amber bar between the tiles.
    QList<int> others = m_placed;
    // The dragged tile is left out, just as `dropIndex` skips it, so the bar index and the drop
    // index agree.
    others.removeOne(m_pressed);
    const int height = tileSize(m_pressed, m_pixels).height();
    // In an empty strip the bar stands at the start of the first row.
    QPoint at(stripArea().left() + Inset - Gap / 2, stripArea().top() + Inset);
    if (m_dropIndex < others.size())
        at = m_slots[others[m_dropIndex]].topLeft() - QPoint(Gap / 2 + 1, 0);
    else if (!others.isEmpty())
        at = m_slots[others.last()].topRight() + QPoint(Gap / 2 + 1, 0);
    painter.setPen(QPen(colors::DarkAmber, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(at, at + QPoint(0, height));
}

bool WordBoard::inStrip(const QPoint &at) const
{
    // The dividing line lies in the middle of the gap between the two areas.
    return at.y() < (stripArea().bottom() + poolArea().top()) / 2;
}

int WordBoard::dropIndex(const QPoint &at, int dragged) const
{
    // Placed tiles read left to right, row after row: count those before.
    int index = 0;
    for (int id : m_placed) {
        if (id == dragged)
            continue;
        const QRect &slot = m_slots[id];
        // A tile counts as before the point when the point is below its row, or within its row
        // band and right of its centre. With two tiles centred at x 50 and 150 in one row, a point
        // at x 100 in that row gives index 1.
        if (at.y() > slot.bottom() + Gap / 2 || (at.y() >= slot.top() - Gap / 2 && at.x() > slot.center().x()))
            ++index;
    }
    return index;
}

int WordBoard::poolStep(int id, int dx, int dy) const
{
    // Moves the keyboard cursor in the pool. An empty pool keeps `id`, and an `id` not in the pool
    // jumps to the pool's first tile.
    const qsizetype count = m_pool.size();
    const qsizetype index = m_pool.indexOf(id);
    if (count == 0)
        return id;
    if (index < 0)
        return m_pool.first();
    if (dx != 0)
        return m_pool[((index + dx) % count + count) % count];
    if (dy == 0)
        return id;
    // The nearest tile of the next row up or down.
    const QPoint from = m_slots[id].center();
    int best = id, bestRow = 0, bestDistance = 0;
    for (int other : m_pool) {
        const QPoint to = m_slots[other].center();
        // Multiplying by `dy` makes a positive value mean a tile in the asked direction. `best ==
        // id` means none has been chosen yet, and `id` is kept when no tile lies that way.
        const int rowDistance = (to.y() - from.y()) * dy;
        if (rowDistance <= 0)
            continue;
        const int distance = qAbs(to.x() - from.x());
        if (best == id || rowDistance < bestRow || (rowDistance == bestRow && distance < bestDistance)) {
            best = other;
            bestRow = rowDistance;
            bestDistance = distance;
        }
    }
    return best;
}

bool WordBoard::eventFilter(QObject *watched, QEvent *event)
{
    // Found by address: a tile being destroyed is no TextTile any more.
    const auto found =
        std::find_if(m_tiles.cbegin(), m_tiles.cend(), [watched](const TextTile *tile) { return tile == watched; });
    const int id = found == m_tiles.cend() ? -1 : int(found - m_tiles.cbegin());
    // Events of anything that is not a current tile go to the base class.
    if (id < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A locked board ignores presses but still swallows them.
        if (mouse->button() == Qt::LeftButton && !m_locked) {
            m_pressed = id;
            // The global press point is used for the drag threshold. The grab point, in tile
            // coordinates, keeps the tile under the same spot of the cursor.
            m_pressAt = mouse->globalPosition().toPoint();
            m_grabAt = mouse->position().toPoint();
            m_dragging = false;
        }
        // Returning true keeps every press from reaching the tile itself.
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Moves count only for the pressed tile while the left button is held.
        if (m_pressed != id || !(mouse->buttons() & Qt::LeftButton))
            return true;
        const QPoint global = mouse->globalPosition().toPoint();
        if (!m_dragging && (global - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            // Raising the tile draws it above the others while it moves.
            m_tiles[id]->raise();
        }
        if (m_dragging) {
            const QPoint at = mapFromGlobal(global);
            m_tiles[id]->move(at - m_grabAt);
            // An index of -1 outside the strip hides the drop bar.
            m_dropIndex = inStrip(at) ? dropIndex(at, id) : -1;
            update();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_pressed != id)
            return true;
        const bool dragged = m_dragging;
        const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint());
        // The drag state is cleared before the signals are emitted.
        m_pressed = -1;
        m_dragging = false;
        m_dropIndex = -1;
        if (dragged) {
            const bool toStrip = inStrip(at);
            // The index is computed against `m_placed` as it stood before the drop.
            emit tileDropped(id, toStrip, toStrip ? dropIndex(at, id) : -1);
            // Whatever the game made of it, every tile goes to its place.
            layoutTiles();
        } else {
            // A release without a drag is a click.
            emit tileClicked(id);
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace lumi::activity

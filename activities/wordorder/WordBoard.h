#pragma once
// The two areas of Word Order: above, the strip where the phrase is built;
// below, the tiles still to place. Tiles are clicked (a tile below is placed
// last, a placed one goes back) or dragged: into the strip at any place,
// within it, or back below. The board only shows an arrangement and reports
// what the student did; the game decides.

#include "Tiles.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace lumi::activity
{

class WordBoard : public QWidget
{
    Q_OBJECT
public:
    explicit WordBoard(QWidget *parent = nullptr);

    // A new phrase: one tile a word, tile id = index in words.
    void setWords(const QStringList &words);
    // placed in the strip in order; pool below in the order given.
    void arrange(const QList<int> &placed, const QList<int> &pool);
    void setLook(int id, TextTile::Look look);
    // The keyboard cursor's tile, -1 for none.
    void setCursorTile(int id);
    // A solved phrase: clicks and drags do nothing.
    void setLocked(bool locked) { m_locked = locked; }

    int tileCount() const { return int(m_tiles.size()); }
    TextTile *tile(int id) const { return m_tiles.value(id); }
    QRect stripArea() const;
    QRect poolArea() const;
    // The tile below reached from id by a step of dx along the pool's order
    // (round the ends) or dy rows; id when there is none.
    int poolStep(int id, int dx, int dy) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tileClicked(int id);
    // A drag ended: in the strip at index among the placed tiles (counted
    // without the dragged one), or below.
    void tileDropped(int id, bool inStrip, int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QSize tileSize(int id, int pixels) const;
    // The largest type size at which every tile fits either area whatever
    // their order.
    int fittingPixels() const;
    void layoutTiles();
    int dropIndex(const QPoint &at, int dragged) const;
    bool inStrip(const QPoint &at) const;

    QList<TextTile *> m_tiles;
    QList<QRect> m_slots; // each tile's place in the arrangement
    QList<int> m_placed;
    QList<int> m_pool;
    int m_pixels = 22;
    bool m_locked = false;
    // A press on a tile, and a drag once the pointer moved far enough.
    int m_pressed = -1;
    QPoint m_pressAt; // global
    QPoint m_grabAt;  // in the tile
    bool m_dragging = false;
    int m_dropIndex = -1; // where the dragged tile would go in the strip
};

} // namespace lumi::activity

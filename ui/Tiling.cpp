/*
 * Paints tiled window backgrounds from SVG files. Each picture is rendered once per device pixel
 * ratio into a cached pixmap. The pixmap is then drawn across the area at steps that
 * Tile_Step_Twips gives in twips and that are converted back to pixels. Font and colour helpers
 * for twips-based layout live here too.
 */
#include "Tiling.h"

#include "Globals.h"
#include "Twips.h"

#include <QCache>
#include <QPixmap>
#include <QSvgRenderer>

namespace lumi::ui {

QFont Named_Font(const QString &family, double points, bool bold)
{
    QFont font(family);
    // Where the named family is missing, prefer our own friendly sans faces
    // over whatever the system would pick.
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QColor Bgr(unsigned value)
{
    // The low byte is red and the third byte is blue. For example, 0x00FF8000 gives red 0, green
    // 128 and blue 255.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

QPixmap Svg_Pixmap(const QString &picture, const QSize &size, qreal ratio)
{
    // The pixmap is sized in device pixels and marked with the ratio afterwards, so it draws at
    // its logical size.
    QPixmap pixmap(size * ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(picture);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

int Tile_Step_Twips(int pixels)
{
    // Size in hundredths of a millimetre at 96 pixels per inch, halved.
    const int himetric = (pixels * 2540 + 48) / 96;
    // For example, 64 px gives (162560 + 48) / 96 = 1693, halved to 846 twips, about 56 px. A 64
    // px tile then overlaps its neighbour by about 8 px.
    return himetric / 2;
}

bool TileBackground(QPainter &painter, const QSize &area, const QString &picture, QString *error)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The cache is keyed by path and ratio because a tile drawn for one ratio would look blurred
    // or oversized on a screen with another. The cache owns the pixmaps inserted into it.
    static QCache<QString, QPixmap> cache(16);
    const QString key = picture + QLatin1Char('@') + QString::number(ratio);
    QPixmap *tile = cache.object(key);
    if (!tile) {
        const QSvgRenderer renderer(picture);
        if (!renderer.isValid()) {
            if (error)
                *error = Caption(181) + QLatin1Char(' ') + picture;
            return false;
        }
        tile = new QPixmap(Svg_Pixmap(picture, renderer.defaultSize(), ratio));
        cache.insert(key, tile);
    }
    const QSize size = tile->deviceIndependentSize().toSize();
    const int stepX = Tile_Step_Twips(size.width());
    const int stepY = Tile_Step_Twips(size.height());
    // A picture too small to give a step would leave the loops below never advancing, so it is
    // refused.
    if (stepX <= 0 || stepY <= 0) {
        if (error)
            *error = Caption(181) + QLatin1Char(' ') + picture;
        return false;
    }
    // The area is converted to twips, and each tile is placed at its twips position divided by 15,
    // giving fractional pixel positions.
    const int widthTwips = area.width() * 15;
    const int heightTwips = area.height() * 15;
    for (int y = 0; y < heightTwips; y += stepY) {
        for (int x = 0; x < widthTwips; x += stepX)
            painter.drawPixmap(QPointF(x / 15.0, y / 15.0), *tile);
    }
    return true;
}

}  // namespace lumi::ui

#pragma once
// Tiles a window's background picture the way every window of the centre
// does: steps of half the picture's size in hundredths of a millimetre, taken
// as twips, so neighbouring tiles overlap by about an eighth.

#include <QPainter>
#include <QPixmap>
#include <QString>

namespace lumi::ui {

// An SVG picture drawn at the given size for a screen of the given pixel
// ratio (transparent where the picture cannot be loaded).
QPixmap Svg_Pixmap(const QString &picture, const QSize &size, qreal ratio);

// The step in twips for a picture of the given size in pixels (96 per inch).
int Tile_Step_Twips(int pixels);

// Paints the picture over the whole area; false when the picture cannot be
// loaded (*error says why).
bool TileBackground(QPainter &painter, const QSize &area, const QString &picture, QString *error = nullptr);

}  // namespace lumi::ui

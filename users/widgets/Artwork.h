#pragma once
// Pictures, fonts and geometry shared by the login and profile windows. The
// centre's common window helpers live in the main window's library, which
// links this one, so these windows keep their own small copies (same tiling
// steps and button pictures).

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>

class QPainter;
class QPushButton;
class QWidget;

namespace lumi::users {

inline constexpr int Face_Count = 40;
// A stored face number outside 1..40 shows face 1.
int Face_Number(int stored);
// Face N (":/faces/faceNN.svg") as a 32 x 32 icon, drawn again for 2x screens.
QIcon Face_Icon(int number, int size = 32);

// Twips to logical pixels (15 twips a pixel).
constexpr int Px(int twips)
{
    return (twips + (twips >= 0 ? 7 : -7)) / 15;
}
inline QRect Twips_Rect(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
QFont Make_Font(const QString &family, double pointSize, bool bold = false);

// The distance between tiles, in twips, for a picture of this size in
// pixels: half its size in hundredths of a millimetre, taken as twips.
int Tile_Step_Twips(int pixels);
// Fills the widget with its background picture the way every window of the
// centre does: tiles at natural size, each the tile step after the one
// before, from the top left corner until the whole widget is covered.
void Tile_Background(QPainter &painter, const QWidget *widget, const QString &svg);

// The picture button look of the centre's command buttons.
void Style_Graphical_Button(QPushButton *button);
// The click sound when the mouse button goes down and when it comes up.
void Click_On_Press_And_Release(QPushButton *button);

}  // namespace lumi::users

/*
 * Builds icons from the SVG pictures of the compiled-in artwork resource: student faces by stored
 * number and, for 41 to 43, administrator pictures. Ensure_Artwork registers the resource once
 * before any picture is loaded, and each picture is rendered at two pixel ratios.
 */
#include "Artwork.h"

#include "Tiling.h"


// Resource registration has to happen outside any namespace.
static void Init_Users_Artwork()
{
    Q_INIT_RESOURCE(lumivera_artwork);
}

namespace lumi::users {
namespace {

void Add_Picture(QIcon &icon, const QString &svg, int size, QIcon::Mode mode = QIcon::Normal)
{
    // Pixmaps at ratio 1 and 2 let QIcon pick the sharper one on high-density screens.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(ui::Svg_Pixmap(svg, QSize(size, size), ratio), mode);
}

QString Admin_Picture(int number)
{
    return QStringLiteral(":/admin/img%1.svg").arg(number);
}

}  // namespace

void Ensure_Artwork()
{
    // A function-local static is initialised once, even with threads, so registration runs only on
    // the first call.
    static const bool done = (Init_Users_Artwork(), true);
    (void)done;
}

int Face_Number(int stored)
{
    // Stored values outside 1 to Face_Count fall back to face 1, so 0 gives 1.
    return stored >= 1 && stored <= Face_Count ? stored : 1;
}

QIcon Face_Icon(int number, int size)
{
    Ensure_Artwork();
    QIcon icon;
    // The number is padded to two digits: 7 loads face07.svg.
    Add_Picture(icon, QStringLiteral(":/faces/face%1.svg").arg(Face_Number(number), 2, 10, QLatin1Char('0')), size);
    return icon;
}

QIcon Tree_Picture(int number, int size)
{
    Ensure_Artwork();
    if (number >= 1 && number <= Face_Count)
        return Face_Icon(number, size);
    QIcon icon;
    switch (number) {
    // 41 shows picture 41 normally and 42 when selected; 42 and 43 show their own picture; any
    // other number gives an empty icon.
    case 41:
        Add_Picture(icon, Admin_Picture(41), size);
        Add_Picture(icon, Admin_Picture(42), size, QIcon::Selected);
        break;
    case 42:
    case 43: Add_Picture(icon, Admin_Picture(number), size); break;
    default: break;
    }
    return icon;
}

}  // namespace lumi::users

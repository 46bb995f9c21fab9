#include "Artwork.h"

#include "Platform.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QWidget>


// Resource registration has to happen outside any namespace.
static void Init_Users_Artwork()
{
    Q_INIT_RESOURCE(lumivera_artwork);
}

namespace lumi::users {
namespace {

void Ensure_Artwork()
{
    static const bool done = (Init_Users_Artwork(), true);
    (void)done;
}

QPixmap Render(const QString &svg, QSize size, qreal ratio)
{
    QSvgRenderer renderer(svg);
    QPixmap pixmap(size * ratio);
    pixmap.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace

int Face_Number(int stored)
{
    return stored >= 1 && stored <= Face_Count ? stored : 1;
}

QIcon Face_Icon(int number, int size)
{
    Ensure_Artwork();
    const QString path = QStringLiteral(":/faces/face%1.svg").arg(Face_Number(number), 2, 10, QLatin1Char('0'));
    QIcon icon;
    icon.addPixmap(Render(path, QSize(size, size), 1.0));
    icon.addPixmap(Render(path, QSize(size, size), 2.0));
    return icon;
}

QFont Make_Font(const QString &family, double pointSize, bool bold)
{
    QFont font(family);
    // Where the named family is missing, prefer friendly sans faces over
    // whatever the system would pick (as the main window does).
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

int Tile_Step_Twips(int pixels)
{
    // Pixels at 96 per inch to hundredths of a millimetre, halved with whole
    // numbers; the result is taken as twips.
    const int hundredths = (pixels * 2540 + 48) / 96;
    return hundredths / 2;
}

void Tile_Background(QPainter &painter, const QWidget *widget, const QString &svg)
{
    Ensure_Artwork();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    static QHash<QString, QPixmap> cache;
    const QString key = svg + QLatin1Char('@') + QString::number(ratio);
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        const QSvgRenderer renderer(svg);
        const QSize natural = renderer.isValid() ? renderer.defaultSize() : QSize();
        found = cache.insert(key, natural.isEmpty() ? QPixmap() : Render(svg, natural, ratio));
    }
    const QPixmap &tile = *found;
    if (tile.isNull())
        return;
    const QSize natural = tile.deviceIndependentSize().toSize();
    const int stepX = Tile_Step_Twips(natural.width());
    const int stepY = Tile_Step_Twips(natural.height());
    if (stepX <= 0 || stepY <= 0)
        return;
    const int widthTwips = widget->width() * 15;
    const int heightTwips = widget->height() * 15;
    for (int y = 0; y < heightTwips; y += stepY) {
        for (int x = 0; x < widthTwips; x += stepX)
            painter.drawPixmap(QPointF(x / 15.0, y / 15.0), tile);
    }
}

void Style_Graphical_Button(QPushButton *button)
{
    Ensure_Artwork();
    // The same pictures and slices as the main window's command buttons.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border-image: url(:/buttons/button.svg) 6 6 6 6 stretch; border-width: 3px 5px; padding: 0px;"
        " color: black; background: white; }"
        "QPushButton:hover { border-image: url(:/buttons/button_hover.svg) 6 6 6 6 stretch; }"
        "QPushButton:pressed { border-image: url(:/buttons/button_hover.svg) 6 6 6 6 stretch; }"
        "QPushButton:disabled { border-image: url(:/buttons/button_disabled.svg) 6 6 6 6 stretch; color: #7a7a7a; }"));
}

namespace {
class ClickFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            Play_Resource_Sound(QStringLiteral("click"));
        return false;
    }
};
}  // namespace

void Click_On_Press_And_Release(QPushButton *button)
{
    button->installEventFilter(new ClickFilter(button));
}

}  // namespace lumi::users

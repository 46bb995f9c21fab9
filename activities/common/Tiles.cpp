/*
 * Paints the activities' widgets by hand: a label and a card tile whose text is shrunk and wrapped
 * to fit, a clickable frame, and a rounded push button, plus helpers for the shared box outline
 * and text look. FittedLabel and TextTile both draw their text through Draw_Fitted, which takes
 * its font from Fit_Font and falls back to breaking anywhere when even that font leaves a word too
 * wide. TextTile and ActivityButton choose fill, border and ink from their look, hover and pressed
 * state on every paint. The setters store their value and call update(), so a change shows on the
 * next repaint.
 */
#include "Tiles.h"

#include "Accessible.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace lumi::activity
{
namespace
{

// Centred and broken only between words; Draw_Fitted switches to breaking anywhere when the text
// does not fit this way.
constexpr int TextFlags = Qt::AlignCenter | Qt::TextWordWrap;

void Draw_Fitted(QPainter &painter, const QRect &rect, const QString &text, QFont font, int maxPixels,
                 const QColor &color)
{
    // Empty text, or a rectangle with no area, draws nothing, and Fit_Font is never called for it.
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // font is a copy, so fitting it leaves the caller's font untouched.
    font = Fit_Font(text, rect.size(), font, maxPixels);
    painter.setFont(font);
    painter.setPen(color);
    // A word too long even at the smallest type breaks anywhere rather
    // than running out of the rectangle.
    const int flags = Text_Fits(text, rect.size(), font) ? TextFlags : (Qt::AlignCenter | Qt::TextWrapAnywhere);
    painter.drawText(rect, flags, text);
}

} // namespace

// maxPixels caps the type and sets the height hint; bold and color are applied on every paint.
FittedLabel::FittedLabel(int maxPixels, bool bold, const QColor &color, QWidget *parent)
    : QWidget(parent), m_maxPixels(maxPixels), m_bold(bold), m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Read as a text, named by what it shows (setText).
    ui::Set_Accessible_Role(this, QAccessible::StaticText);
}

void FittedLabel::setText(const QString &text)
{
    m_text = text;
    // The accessible name follows the text, so a screen reader reads exactly what is shown.
    setAccessibleName(text);
    update();
}

void FittedLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize FittedLabel::sizeHint() const
{
    // Room for two lines at the largest type: a maxPixels of 24 hints 200 by 48.
    return QSize(200, m_maxPixels * 2);
}

QSize FittedLabel::minimumSizeHint() const
{
    // The layout may squeeze the label down to this; the text is refitted into whatever is left.
    return QSize(60, 24);
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = this->font();
    // Bold is set either way, so a label made with bold false draws regular text even if the
    // widget's font is bold.
    font.setBold(m_bold);
    Draw_Fitted(painter, rect(), m_text, font, m_maxPixels, m_color);
}

TextTile::TextTile(QWidget *parent) : QAbstractButton(parent)
{
    // The window keeps the keyboard focus; a screen reader hears the tile
    // the keys are on as focused (Set_Accessible_Focus), and may press any.
    ui::Set_Accessible_Role(this, QAccessible::Button, [this] { click(); });
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TextTile::setLook(Look look)
{
    m_look = look;
    update();
}

void TextTile::setBadge(const QString &badge)
{
    m_badge = badge;
    update();
}

void TextTile::setCurrent(bool current)
{
    m_current = current;
    update();
}

QSize TextTile::sizeHint() const
{
    // After the 6-pixel card inset on each side, this leaves a card of 138 by 72.
    return QSize(150, 84);
}

QSize TextTile::minimumSizeHint() const
{
    return QSize(90, 56);
}

void TextTile::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TextTile::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TextTile::paintEvent(QPaintEvent *)
{
    using namespace colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The defaults are the Plain look; each case below overrides only the colours that differ.
    QColor fill = Qt::white, border = MidBlue, ink = DeepBlue;
    switch (m_look) {
    case Look::Plain:
        break;
    case Look::Phrase:
        border = DeepBlue;
        break;
    case Look::Translation:
        fill = PaleBlue;
        border = MidBlue;
        break;
    case Look::FaceDown:
        fill = DeepBlue;
        border = DeepBlue;
        ink = Amber;
        break;
    case Look::Matched:
        fill = PaleGreen;
        border = Green;
        ink = Green;
        break;
    case Look::Right:
        fill = PaleGreen;
        border = Green;
        ink = Green;
        break;
    case Look::Wrong:
        fill = PaleRed;
        border = Red;
        ink = Red;
        break;
    }
    // Hover lights only the looks that can still be picked, and never on a disabled tile.
    if (m_hover && isEnabled() && (m_look == Look::Plain || m_look == Look::FaceDown))
        border = DarkAmber;
    // The face-down card under the keyboard cursor is filled with MidBlue instead of DeepBlue.
    if (m_current && m_look == Look::FaceDown)
        fill = MidBlue;

    // The card's 2-pixel pen is centred 6 pixels in and covers 5 to 7, so the cursor ring (centred
    // at 2 with a 4-pixel pen, covering 0 to 4) always leaves a gap before it.
    const QRectF outer = QRectF(rect()).adjusted(6, 6, -6, -6);
    if (m_current) {
        // The keyboard cursor: a wide amber ring around the card.
        painter.setPen(QPen(Amber, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 13, 13);
    }
    painter.setPen(QPen(border, 2));
    painter.setBrush(fill);
    painter.drawRoundedRect(outer, 10, 10);

    // Text sits 14 pixels in across and 10 down, clear of the card's border and rounded corners.
    QRect textRect = rect().adjusted(14, 10, -14, -10);
    if (m_look == Look::FaceDown) {
        // The back of a card: an amber star on deep blue.
        const QPointF c = outer.center();
        // Star radius is 22% of the card's shorter side: a 138 by 72 card gives about 15.8. The
        // four curves all bend through the centre, which pinches the points.
        const qreal r = qMin(outer.width(), outer.height()) * 0.22;
        QPainterPath star;
        star.moveTo(c.x(), c.y() - r);
        star.quadTo(c.x(), c.y(), c.x() + r, c.y());
        star.quadTo(c.x(), c.y(), c.x(), c.y() + r);
        star.quadTo(c.x(), c.y(), c.x() - r, c.y());
        star.quadTo(c.x(), c.y(), c.x(), c.y() - r);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Amber);
        painter.drawPath(star);
        // Returning here skips badge and text, so a face-down tile never shows what it holds.
        return;
    }
    if (!m_badge.isEmpty()) {
        // A 24-pixel circle 6 pixels inside the card's corner: on a tile at x 0 it spans 12 to 36,
        // so the text then starts at 42 instead of 14.
        const QRectF badge(outer.left() + 6, outer.top() + 6, 24, 24);
        painter.setPen(Qt::NoPen);
        // Plain tiles get an amber badge with deep blue digits; every other look takes its border
        // colour with white digits.
        painter.setBrush(m_look == Look::Plain ? Amber : border);
        painter.drawEllipse(badge);
        QFont font = this->font();
        font.setBold(true);
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(m_look == Look::Plain ? DeepBlue : QColor(Qt::white));
        painter.drawText(badge, Qt::AlignCenter, m_badge);
        textRect.setLeft(int(badge.right()) + 6);
    }
    QFont font = this->font();
    // Translations are the only look drawn in regular weight; the text is fitted at no more than
    // 22 pixels.
    font.setBold(m_look != Look::Translation);
    Draw_Fitted(painter, textRect, text(), font, 22, ink);
}

ClickFrame::ClickFrame(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // The accessible press emits clicked directly, the same signal a left press emits.
    ui::Set_Accessible_Role(this, QAccessible::Button, [this] { emit clicked(); });
}

void ClickFrame::mousePressEvent(QMouseEvent *event)
{
    // Clicks fire on press, not release; other buttons do nothing here but still reach QWidget.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(event);
}

void ClickFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors::Amber, 3));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 16, 16);
}

ActivityButton::ActivityButton(const QString &text, Look look, QWidget *parent) : QPushButton(text, parent), m_look(look)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Letter buttons use 18-pixel type, the others 15, all bold.
    Set_Text_Look(this, look == Look::Letter ? 18 : 15, true);
}

QSize ActivityButton::room() const
{
    // room is padding plus the border: Letter gives 2 by 4, the others 20 by 10, so a 60 by 18
    // text hints 100 by 38.
    const QSize padding = m_look == Look::Letter ? QSize(0, 2) : QSize(18, 8);
    return padding + QSize(BoxBorder, BoxBorder);
}

QSize ActivityButton::sizeHint() const
{
    // Measured with TextShowMnemonic, as it is drawn, so a shortcut marker in the text takes no
    // width.
    return fontMetrics().size(Qt::TextShowMnemonic, text()) + 2 * room();
}

void ActivityButton::enterEvent(QEnterEvent *event)
{
    // The hover look is read from underMouse() during painting; these repaints make it follow the
    // pointer across the edge.
    update();
    QPushButton::enterEvent(event);
}

void ActivityButton::leaveEvent(QEvent *event)
{
    update();
    QPushButton::leaveEvent(event);
}

void ActivityButton::paintEvent(QPaintEvent *)
{
    using namespace colors;
    const bool primary = m_look == Look::Primary;
    QColor fill = primary ? Amber : QColor(Qt::white), border = primary ? DarkAmber : MidBlue, ink = DeepBlue;
    // Disabled wins over hover and pressed, so a disabled button never lights up.
    if (!isEnabled()) {
        fill = Background;
        border = DisabledBorder;
        ink = DisabledInk;
    } else if (underMouse()) {
        // The main choice stays lit while it is pressed.
        fill = primary ? LightAmber : isDown() ? PressedAmber : PaleAmber;
        border = DarkAmber;
    } else if (isDown() && !primary) {
        fill = PressedAmber;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Draw_Box(painter, rect(), fill, border);
    const QSize room = this->room();
    painter.setPen(ink);
    // The text is drawn inside the same room that sizeHint adds on each side.
    painter.drawText(rect().adjusted(room.width(), room.height(), -room.width(), -room.height()),
                     Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void Draw_Box(QPainter &painter, const QRect &rect, const QColor &fill, const QColor &border)
{
    // With BoxBorder 2 the pen is centred 1 pixel in, so the whole stroke stays inside rect, and a
    // radius of 7 on that centre line gives the outer edge its radius of 8.
    constexpr qreal Radius = 8, Half = BoxBorder / 2.0;
    // Callers keep painting after this (text, the line edit's contents), so their pen, brush and
    // hints are restored.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, BoxBorder));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect).adjusted(Half, Half, -Half, -Half), Radius - Half, Radius - Half);
    painter.restore();
}

void Set_Text_Look(QWidget *widget, int pixels, bool bold, const QColor &color)
{
    QFont font = widget->font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    // Not bold keeps the weight the widget had.
    if (bold)
        font.setBold(true);
    widget->setFont(font);
    // The default QColor() is invalid, so the palette is left alone unless a colour is passed.
    if (color.isValid())
        Set_Text_Color(widget, color);
}

void Set_Text_Color(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    // Only WindowText changes, the role that labels draw their text with.
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace lumi::activity

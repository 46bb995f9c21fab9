#pragma once
// Painted widgets of the activities. The text of tiles and fitted labels is
// fitted into the space they get (smaller type, wrapped lines), so no phrase
// is ever cut off whatever the fonts on the machine. Everything is drawn in
// the activities' own colours by the widgets themselves: no style sheet, so
// a window costs nothing to style when it is first shown.

#include "TextFit.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QWidget>

class QPainter;

namespace lumi::activity
{

// A label that fits its text into its rectangle.
class FittedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit FittedLabel(int maxPixels, bool bold, const QColor &color, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_maxPixels;
    bool m_bold;
    QColor m_color;
};

// A card or answer button with fitted text, an optional number badge and a
// ring for the keyboard cursor.
class TextTile : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look { Plain, Phrase, Translation, FaceDown, Matched, Right, Wrong };
    explicit TextTile(QWidget *parent = nullptr);
    void setLook(Look look);
    Look look() const { return m_look; }
    void setBadge(const QString &badge);
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Look m_look = Look::Plain;
    QString m_badge;
    bool m_current = false;
    bool m_hover = false;
};

// A plain frame that reports clicks (the flash card).
class ClickFrame : public QWidget
{
    Q_OBJECT
public:
    explicit ClickFrame(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// A rounded push button: white, or amber for the main choice of a page,
// lit up under the pointer. It never takes the keyboard focus: the window
// handles every key itself.
class ActivityButton : public QPushButton
{
    Q_OBJECT
public:
    // Letter: the narrow buttons that type a letter, in larger type.
    enum class Look { Plain, Primary, Letter };
    ActivityButton(const QString &text, Look look, QWidget *parent = nullptr);
    Look look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The room between the button's edge and its text: border and padding.
    QSize room() const;

    Look m_look;
};

// The rounded box of the buttons and the answer line: a border of
// BoxBorder pixels inside rect, rounded by 8 at its outer edge.
inline constexpr int BoxBorder = 2;
void Draw_Box(QPainter &painter, const QRect &rect, const QColor &fill, const QColor &border);

// Arial in the given pixel size (bold where asked) and, if valid, the text
// colour of a label.
void Set_Text_Look(QWidget *widget, int pixels, bool bold, const QColor &color = QColor());
void Set_Text_Color(QWidget *widget, const QColor &color);

// The colours of the activities, shared with their button pictures.
namespace colors
{
inline const QColor DeepBlue{0x1A, 0x23, 0x7E};
inline const QColor MidBlue{0x39, 0x49, 0xAB};
inline const QColor PaleBlue{0xE8, 0xEC, 0xFA};
inline const QColor Amber{0xFF, 0xB3, 0x00};
inline const QColor DarkAmber{0xE0, 0x8A, 0x00};
inline const QColor PaleAmber{0xFF, 0xF3, 0xD6};
inline const QColor Green{0x2E, 0x7D, 0x32};
inline const QColor PaleGreen{0xE3, 0xF4, 0xE4};
inline const QColor Red{0xC6, 0x28, 0x28};
inline const QColor PaleRed{0xFD, 0xE7, 0xE7};
inline const QColor Background{0xF4, 0xF6, 0xFC};
inline const QColor HeaderBlue{0x28, 0x35, 0x93};
inline const QColor Gold{0xFF, 0xC1, 0x07};
inline const QColor LightAmber{0xFF, 0xC5, 0x33};
inline const QColor PressedAmber{0xFF, 0xE3, 0xA8};
inline const QColor DisabledInk{0x9F, 0xA8, 0xDA};
inline const QColor DisabledBorder{0xC5, 0xCA, 0xE9};
} // namespace colors

} // namespace lumi::activity

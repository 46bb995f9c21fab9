/*
 * Binds a Ticker to a frame and its label. The constructor seeds the ticker from the label's
 * designed text and font, and the ticker's boxChanged and labelChanged signals resize the frame
 * and restyle the label. An event filter on the label turns its mouse and key events into the
 * ticker's Label_ calls. It returns true for the events it handles, so the label never sees them.
 */
#include "TickerBox.h"

#include "Accessible.h"
#include "Globals.h"
#include "Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace lumi::ui {

// With PicMsg as parent, the TickerBox and its ticker are deleted with the frame.
TickerBox::TickerBox(QFrame *PicMsg, QLabel *lblMsg) : QObject(PicMsg), ticker(this), m_box(PicMsg), m_label(lblMsg)
{
    ticker.boxHeight = Ticker::Design_Height;
    ticker.text = m_label->text();
    ticker.fontSize = m_label->font().pointSizeF();
    m_label->setTextFormat(Qt::PlainText);  // texts of the store show as they stand
    m_label->setMouseTracking(true);
    m_label->installEventFilter(this);
    // A screen reader meets the ticker as a status line that reads its text
    // as it changes; Tab reaches it, and Enter opens the page a message
    // links to, as a click does.
    Set_Accessible_Role(m_label, QAccessible::StatusBar, [this] { ticker.Label_Click(); });
    m_label->setFocusPolicy(Qt::TabFocus);
    connect(&ticker, &Ticker::boxChanged, this, &TickerBox::Show_Box);
    connect(&ticker, &Ticker::labelChanged, this, &TickerBox::Show_Label);
}

void TickerBox::Show_Box()
{
    // The box closes upwards: its top stays, its height shrinks.
    m_box->resize(m_box->width(), qMax(1, Twips(ticker.boxHeight)));
}

void TickerBox::Show_Label()
{
    // Each property is set only when it differs, so a change of colour alone does not also reset
    // the text or font.
    if (m_label->text() != ticker.text)
        m_label->setText(ticker.text);
    QFont font = m_label->font();
    if (font.pointSizeF() != ticker.fontSize || font.underline() != ticker.underlined) {
        font.setPointSizeF(ticker.fontSize);
        font.setUnderline(ticker.underlined);
        m_label->setFont(font);
    }
    // The colour travels as a style sheet because QColor::name() gives the "#rrggbb" form the
    // sheet needs.
    const QString style = QStringLiteral("color: %1; background: transparent;").arg(ticker.colour.name());
    if (m_label->styleSheet() != style)
        m_label->setStyleSheet(style);
    // Caption 601 is added only while a link exists, matching what Enter and a click will do.
    const QString description =
        ticker.link.isEmpty() ? Caption(602) : Caption(602) + QLatin1Char('\n') + Caption(601);
    if (m_label->accessibleDescription() != description)
        m_label->setAccessibleDescription(description);
}

bool TickerBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_label)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        emit pointerMoved();
        m_label->setCursor(ticker.Label_Move() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return true;
    case QEvent::MouseButtonPress:
        // Any button press runs Label_Down, but only a left press arms the click.
        m_pressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        ticker.Label_Down();
        return true;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A click needs a left press and a left release inside the label, so dragging off the
        // label before releasing cancels the page.
        const bool click =
            m_pressed && mouse->button() == Qt::LeftButton && m_label->rect().contains(mouse->position().toPoint());
        m_pressed = false;
        ticker.Label_Up();
        if (click)
            ticker.Label_Click();
        return true;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space)
            return QObject::eventFilter(watched, event);
        // Auto-repeat is ignored, so holding Enter opens the page once.
        if (!key->isAutoRepeat())
            ticker.Label_Click();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace lumi::ui

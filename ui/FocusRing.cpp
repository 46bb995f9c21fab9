/*
 * Draws a focus ring as a child widget of the window that ignores the mouse and never takes focus.
 * On each focus change of the application, the event filter moves from the old control and its
 * parents to the new control and its parents. A move, resize, show, hide or reparent of any of
 * them then places the ring again. Placing clips the control to every parent up to the window,
 * widens that rectangle by the band and its outline, and masks out the middle so that only a frame
 * covers the window.
 */
#include "FocusRing.h"

#include "Accessible.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace lumi::ui {

namespace {

constexpr int Width = 3;   // of the amber band
constexpr int Outline = 1; // dark line outside it, for light backgrounds

class FocusRing final : public QWidget {
public:
    explicit FocusRing(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        Hide_From_Screen_Readers(this);
        hide();
        // Every focus change in the application arrives here; Follow gives no ring to a control of
        // another window.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { Follow(now); });
        Follow(QApplication::focusWidget());
    }

protected:
    // Always returns false, so the watched widget still gets every event; the ring only places
    // itself again.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            Place();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pens are centred on the band's line, inset half the band plus the outline; with
        // Width 3 and Outline 1 the inset is 2.5, so the 5-wide dark pen runs from 0 to 5 and ends
        // exactly at the widget's edge.
        const QRectF band = QRectF(rect()).adjusted(Outline + Width / 2.0, Outline + Width / 2.0,
                                                    -(Outline + Width / 2.0), -(Outline + Width / 2.0));
        painter.setBrush(Qt::NoBrush);
        // Dark pen first, then amber over it, which leaves one dark pixel on each side of the
        // amber band.
        painter.setPen(QPen(QColor(0x0d, 0x14, 0x52), Width + 2 * Outline));
        painter.drawRoundedRect(band, 4, 4);
        painter.setPen(QPen(QColor(0xff, 0xb3, 0x00), Width));
        painter.drawRoundedRect(band, 4, 4);
    }

private:
    void Follow(QWidget *now)
    {
        // The previous chain's filters come off first; entries whose widget was deleted are null
        // by now and are skipped.
        for (QWidget *watched : std::as_const(m_watched))
            if (watched)
                watched->removeEventFilter(this);
        m_watched.clear();
        m_control = nullptr;
        QWidget *window = parentWidget();
        // Only a control inside this window, not the window itself or the ring, gets a ring;
        // otherwise m_control stays null and Place hides it.
        if (now && now != window && now->window() == window && now != this) {
            m_control = now;
            // Each parent below the window is watched too, since a parent moving or scrolling
            // changes where the control shows.
            for (QWidget *widget = now; widget && widget != window; widget = widget->parentWidget()) {
                widget->installEventFilter(this);
                m_watched << widget;
            }
        }
        Place();
    }

    void Place()
    {
        QWidget *window = parentWidget();
        if (!m_control || !m_control->isVisible()) {
            hide();
            return;
        }
        // The part of the control its parents show.
        QRect shown(m_control->mapTo(window, QPoint(0, 0)), m_control->size());
        // Each parent up to the window cuts the rectangle, so a control scrolled half out of its
        // area gets a ring around the visible half only.
        for (QWidget *parent = m_control->parentWidget(); parent && parent != window; parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        if (shown.isEmpty()) {
            hide();
            return;
        }
        // 4 pixels with these constants, so the ring lies wholly outside the shown part of the
        // control.
        const int margin = Width + Outline;
        setGeometry(shown.adjusted(-margin, -margin, margin, margin));
        // The mask keeps only the outer 4-pixel frame, so the control under the ring's middle
        // stays in sight.
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(margin, margin, -margin, -margin))));
        // Raised on every placing, so siblings created or raised later do not cover it.
        raise();
        show();
        update();
    }

    QPointer<QWidget> m_control;
    QList<QPointer<QWidget>> m_watched;
};

}  // namespace

void Show_Focus_Ring(QWidget *window)
{
    // One ring per window: a second call finds the existing direct child and does nothing.
    if (!window->findChild<FocusRing *>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly))
        new FocusRing(window);
}

}  // namespace lumi::ui

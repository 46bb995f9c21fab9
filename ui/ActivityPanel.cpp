/*
 * Shows the activities as picture buttons in a scrollable area and reports which one is hovered,
 * focused or chosen. ActivityPanel places one ActivityButton per program file inside picActs, a
 * widget taller than its holder frame that the vertical scroll bar moves up and down. Each button
 * gets a normal and a highlighted picture read from the activity's configuration. Pictures can be
 * read ahead with Prepare_Pictures, and Get_Activities takes them from there once or reads them
 * itself. The panel filters events of the holder, picActs and the more-activities link, so that
 * only the button under the pointer is highlighted and the link underlines, opens and scrolls into
 * view.
 */
#include "ActivityPanel.h"

#include "Accessible.h"
#include "Activities.h"
#include "Captions.h"
#include "Edition.h"
#include "Globals.h"
#include "Platform.h"
#include "Twips.h"
#include "Web.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace lumi::ui {

// Strong focus lets Tab and clicks give the button the keyboard focus. Mouse tracking makes plain
// pointer moves reach mouseMoveEvent, which reports the hover.
ActivityButton::ActivityButton(int index, QWidget *parent) : QLabel(parent), m_index(index)
{
    setObjectName(QStringLiteral("btnAct%1").arg(index));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFrameShape(QFrame::NoFrame);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    // Its name is in its picture: a screen reader meets a button named after
    // its activity (Get_Activities), which its press action starts.
    Set_Accessible_Role(this, QAccessible::Button, [this] { emit clicked(m_index); });
}

// Space, Return and Enter give one click per press: auto-repeats are dropped, and these keys are
// not passed on to QLabel. Other keys go to QLabel.
void ActivityButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            emit clicked(m_index);
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

// focused lets the panel scroll the button into view. update repaints so that the focus ring
// appears, and focusOutEvent repaints to remove it.
void ActivityButton::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    emit focused(m_index);
    update();
}

void ActivityButton::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    update();
}

// The dotted ring is drawn over the picture and inset one pixel, so that its 2-pixel pen stays
// inside the widget.
void ActivityButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(QColor(0x1a, 0x23, 0x7e), 2, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

// The button takes the normal picture's size in device-independent pixels: a 200 x 100 pixel
// picture at ratio 2 gives a 100 x 50 button.
void ActivityButton::Set_Pictures(const QPixmap &normal, const QPixmap &highlighted)
{
    m_normal = normal;
    m_highlighted = highlighted;
    resize(normal.deviceIndependentSize().toSize());
    Show_Normal();
}

// Comparing cache keys skips setPixmap when the picture is already shown, since Highlight and
// All_Normal call this on every pointer move.
void ActivityButton::Show_Normal()
{
    if (pixmap().cacheKey() != m_normal.cacheKey())
        setPixmap(m_normal);
}

void ActivityButton::Show_Highlighted()
{
    if (pixmap().cacheKey() != m_highlighted.cacheKey())
        setPixmap(m_highlighted);
}

void ActivityButton::mouseMoveEvent(QMouseEvent *event)
{
    emit hovered(m_index);
    // Taken here: passed on, the area behind would put this button back.
    event->accept();
}

// The box frame shows the button as held down; only a left press is remembered as one that can
// become a click.
void ActivityButton::mousePressEvent(QMouseEvent *event)
{
    Play_Resource_Sound(QStringLiteral("click"));
    setFrameShape(QFrame::Box);
    m_pressed = event->button() == Qt::LeftButton;
}

// A click needs a left press and a left release inside the button. The box frame goes and the
// remembered press is cleared on every release, so dragging out of the button and releasing there
// gives no click.
void ActivityButton::mouseReleaseEvent(QMouseEvent *event)
{
    Play_Resource_Sound(QStringLiteral("click"));
    setFrameShape(QFrame::NoFrame);
    const bool inside = rect().contains(event->position().toPoint());
    if (m_pressed && inside && event->button() == Qt::LeftButton) {
        m_pressed = false;
        emit clicked(m_index);
    }
    m_pressed = false;
}

// picActs is 17 pixels narrower than its twip width to leave room for the scroll bar. The bar is
// placed against the holder's right edge, using the holder's size at this point. Scrolling moves
// picActs inside the holder: a value of 300 puts it at y -300. Filtering the holder and picActs
// lets pointer moves over empty space clear the highlight.
ActivityPanel::ActivityPanel(QFrame *holder) : QObject(holder)
{
    picActs = new QWidget(holder);
    picActs->setObjectName(QStringLiteral("picActs"));
    picActs->setGeometry(0, 0, Twips(5235) - 17, Twips(5175));
    picActs->setMouseTracking(true);
    picActs->installEventFilter(this);
    holder->setMouseTracking(true);
    holder->installEventFilter(this);
    VScroll = new QScrollBar(Qt::Vertical, holder);
    VScroll->setObjectName(QStringLiteral("VScroll"));
    VScroll->setGeometry(holder->width() - 17, 0, 17, holder->height());
    VScroll->setSingleStep(Twips(100));
    VScroll->setPageStep(Twips(800));
    VScroll->hide();
    connect(VScroll, &QScrollBar::valueChanged, this, [this](int value) { picActs->move(0, -value); });
    lblMoreActs = new QLabel(picActs);
    lblMoreActs->setObjectName(QStringLiteral("lblMoreActs"));
    // A link, reached with Tab and opened with Enter or Space as with a click.
    Set_Accessible_Role(lblMoreActs, QAccessible::Link, [this] { Open_More_Activities(); });
    lblMoreActs->setFocusPolicy(Qt::StrongFocus);
    lblMoreActs->setGeometry(Twips(240), Twips(4200), Twips(4700), Twips(400));
    lblMoreActs->setStyleSheet(QStringLiteral("color: #1a237e; background: transparent;"));
    lblMoreActs->setFont(Named_Font(QStringLiteral("Arial"), 9, true));
    lblMoreActs->setCursor(Qt::PointingHandCursor);
    lblMoreActs->setMouseTracking(true);
    lblMoreActs->installEventFilter(this);
}

namespace {
// A picture's pixels for each point of the screen, from the resolution
// written in it: 96 dpi is one, 192 dpi two (sharp on a screen with twice
// the pixels); 72 dpi, or none written, one.
qreal Picture_Ratio(const QImage &image)
{
    // The resolution is stored in dots per metre, and multiplying by 0.0254 gives dots per inch.
    // The clamp turns a missing resolution (0) into 1 and caps dense pictures at 4, so 480 dpi,
    // which would round to 5, gives 4.
    const int ratio = qRound(image.dotsPerMeterX() * 0.0254 / 96);
    return std::clamp(ratio, 1, 4);
}

// A PNG picture is read by the PNG reader alone: a reader left to find the
// format out loads every image plugin to ask which can read the bytes.
// Other pictures are still found out from their bytes.
bool Load_Picture(QPixmap &pixmap, const QByteArray &bytes)
{
    // The fixed eight-byte PNG file signature; the length is given so that the byte array holds
    // exactly these bytes.
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    QImage image;
    if (bytes.startsWith(pngSignature)) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    } else {
        image.loadFromData(bytes);
    }
    // On failure, pixmap is left as it was and false is returned. On success, the ratio makes a 2x
    // picture paint at half its pixel size.
    if (image.isNull())
        return false;
    image.setDevicePixelRatio(Picture_Ratio(image));
    pixmap = QPixmap::fromImage(image);
    return true;
}
}  // namespace

// Sets the panel's captions even when there are no programs. Buttons are created, placed from the
// twip layout and connected first, but each is shown only after its pictures are set in the second
// loop. A button's accessible name is its activity's caption when Activity_Name_Caption gives a
// number above 0, else the program file name.
void ActivityPanel::Get_Activities(const QStringList &programFiles)
{
    programs = programFiles;
    lblMoreActs->setText(Caption(114));
    lblMoreActs->setAccessibleDescription(Caption(601));
    holder()->setAccessibleName(Caption(15));
    VScroll->setAccessibleName(Caption(15));
    if (programs.isEmpty())
        return;
    const ActivityLayout layout = Layout_Activities(int(programs.size()));
    const Globals &g = G();
    for (int i = 0; i < programs.size(); ++i) {
        auto *button = new ActivityButton(i, picActs);
        button->move(Twips(layout.buttons[i].x()), Twips(layout.buttons[i].y()));
        const int name = Activity_Name_Caption(programs[i]);
        button->setAccessibleName(name > 0 ? Caption(name) : programs[i]);
        button->setAccessibleDescription(Caption(595));
        connect(button, &ActivityButton::hovered, this, &ActivityPanel::Highlight);
        connect(button, &ActivityButton::clicked, this, &ActivityPanel::activityClicked);
        connect(button, &ActivityButton::focused, this, &ActivityPanel::Scroll_Into_View);
        btnAct.append(button);
    }
    const int areaHeight = Twips(layout.areaHeight);
    // picActs is never shorter than Twips(5175), its height as constructed, and the scroll maximum
    // is never below 0.
    picActs->resize(picActs->width(), qMax(areaHeight, Twips(5175)));
    VScroll->setVisible(layout.scrollBar);
    VScroll->setMaximum(qMax(0, Twips(layout.scrollMaximum)));
    VScroll->setValue(0);
    lblMoreActs->move(lblMoreActs->x(), Twips(layout.moreActivitiesTop));
    // processEvents lets the status line and each newly shown button paint while the remaining
    // pictures load. A program whose pictures cannot be read shows two messages and calls
    // End_Program(1).
    for (int i = 0; i < programs.size(); ++i) {
        if (addStatusLine)
            addStatusLine(Caption(23) + QLatin1Char(' ') + programs[i]);
        QCoreApplication::processEvents();
        Pictures pictures;
        QString problem;
        if (const auto prepared = m_prepared.constFind(programs[i]); prepared != m_prepared.cend())
            pictures = *prepared;
        else
            problem = Read_Pictures(programs[i], &pictures);
        if (!problem.isEmpty()) {
            Message_Box(Caption(105) + QLatin1Char('\n') + programs[i] + QStringLiteral("\n\n") + Caption(106),
                        g.ProductTitle, Buttons::Ok, Icon::Critical);
            Message_Box(Caption(107), g.ProductTitle, Buttons::Ok, Icon::Exclamation);
            End_Program(1);
        }
        m_prepared.remove(programs[i]);  // used once: a later call reads again
        btnAct[i]->Set_Pictures(pictures.normal, pictures.highlighted);
        btnAct[i]->show();
        if (addStatusLine)
            addStatusLine(Caption(8));
        QCoreApplication::processEvents();
    }
}

// Returns an empty string when both pictures loaded, else a short reason. An exception from
// reading the configuration is turned into its message, so callers only check the string. On
// failure, pictures may be partly filled.
QString ActivityPanel::Read_Pictures(const QString &program, Pictures *pictures)
{
    try {
        const ActivityPictures read = Load_Activity_Images(Activity_Config_Path(G().ActivitiesDir, program),
                                                           Activity_Image_Column(G().ProgramCode));
        if (!Load_Picture(pictures->normal, read.normal) || !Load_Picture(pictures->highlighted, read.highlighted))
            return QStringLiteral("a picture cannot be read");
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

// Only pictures read without a problem are kept, keyed by program file name. A failed one is read
// again by Get_Activities, which then reports it.
void ActivityPanel::Prepare_Pictures(const QStringList &programs)
{
    for (const QString &program : programs) {
        Pictures pictures;
        if (Read_Pictures(program, &pictures).isEmpty())
            m_prepared.insert(program, pictures);
    }
}

void ActivityPanel::Open_More_Activities()
{
    Open_Web_Page(QStringLiteral("activities.htm"));
}

// The scroll bar was made as a child of the holder, so its parent is the holder frame.
QWidget *ActivityPanel::holder() const
{
    return VScroll->parentWidget();
}

// Button geometry is in picActs coordinates, which match scroll values because picActs sits at y
// -value. With 400 pixels shown, a value of 0 and a button from 350 to 449, the bottom is out of
// view, so the value becomes 449 - 400 + 1 = 50. A button above the view is scrolled to its top
// instead.
void ActivityPanel::Scroll_Into_View(int index)
{
    if (!VScroll->isVisible() || index < 0 || index >= btnAct.size())
        return;
    // The button's place in picActs against the part the holder shows.
    const QRect button = btnAct[index]->geometry();
    const int shown = VScroll->height();
    if (button.top() < VScroll->value())
        VScroll->setValue(button.top());
    else if (button.bottom() >= VScroll->value() + shown)
        VScroll->setValue(button.bottom() - shown + 1);
}

void ActivityPanel::All_Normal()
{
    for (ActivityButton *button : btnAct)
        button->Show_Normal();
}

// The pointer is over a button, not the link, so the link also loses its underline here.
void ActivityPanel::Highlight(int index)
{
    for (ActivityButton *button : btnAct) {
        if (button->index() == index)
            button->Show_Highlighted();
        else
            button->Show_Normal();
    }
    QFont font = lblMoreActs->font();
    if (font.underline()) {
        font.setUnderline(false);
        lblMoreActs->setFont(font);
    }
    emit pointerMoved();
}

// The link's own events are handled first. All of them except mouse moves and the keys that open
// it are passed on, so the label still gets them. A mouse release with any button opens the page.
bool ActivityPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblMoreActs) {
        if (event->type() == QEvent::MouseMove) {
            if (!lblMoreActs->font().underline()) {
                QFont font = lblMoreActs->font();
                font.setUnderline(true);
                lblMoreActs->setFont(font);
            }
            // Taken here: passed on, the area behind would remove the underline.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease)
            Open_More_Activities();
        if (event->type() == QEvent::FocusIn && VScroll->isVisible())
            VScroll->setValue(VScroll->maximum());  // the link is below the last button
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
                if (!key->isAutoRepeat())
                    Open_More_Activities();
                return true;
            }
        }
        return false;
    }
    // A pointer move that reaches the holder or picActs means no button is under the pointer,
    // since buttons accept their own moves. The link's underline is cleared only for moves over
    // picActs, and the move is taken so that it goes no further up.
    if (event->type() == QEvent::MouseMove) {
        All_Normal();
        if (watched == picActs) {
            QFont font = lblMoreActs->font();
            if (font.underline()) {
                font.setUnderline(false);
                lblMoreActs->setFont(font);
            }
        }
        emit pointerMoved();
        return true;
    }
    return false;
}

}  // namespace lumi::ui

/*
 * Builds the side menu panel, placed in twips on a frame that its MenuSlide moves sideways: a
 * caption, red lines, a bullet and a label for each link entry, and the site address label. Entry
 * 0 exists from construction, and Get_Menu_Links fills the entries from the store, adding labels
 * as rows need them. The frame's own mouse moves bring the panel out. An event filter on every
 * link label handles underline, pressed colour, click, keyboard opening and focus, and Open_Link
 * plays the click sound before opening the page.
 */
#include "SideMenu.h"

#include "Accessible.h"
#include "Captions.h"
#include "Globals.h"
#include "Platform.h"
#include "Tiling.h"
#include "Twips.h"
#include "Web.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmapCache>

namespace lumi::ui {

namespace {

QLabel *Menu_Label(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);  // texts of the store show as they stand
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(Named_Font(QStringLiteral("Arial"), 8.25, true));
    label->setCursor(Qt::PointingHandCursor);
    label->setMouseTracking(true);
    // A link: Tab reaches it, Enter or Space opens it.
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

QLabel *Bullet(QWidget *parent, int k)
{
    auto *bullet = new QLabel(parent);
    bullet->setObjectName(QStringLiteral("imgMenu%1").arg(k));
    Place(bullet, 240, Menu_Entry_Top(k), 315, 495);
    bullet->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Every bullet is the same picture: drawn once, shared by the others.
    const qreal ratio = bullet->devicePixelRatioF();
    // The key holds the size and the pixel ratio, so a bullet on a screen with another ratio gets
    // its own drawing rather than a scaled one.
    const QString key =
        QStringLiteral("lumi-menu-bullet-%1x%2@%3").arg(bullet->width()).arg(bullet->height()).arg(ratio);
    QPixmap drawn;
    if (!QPixmapCache::find(key, &drawn)) {
        drawn = Svg_Pixmap(QStringLiteral(":/menu_bullet.svg"), bullet->size(), ratio);
        QPixmapCache::insert(key, drawn);
    }
    bullet->setPixmap(drawn);
    Hide_From_Screen_Readers(bullet);
    return bullet;
}

QFrame *Red_Line(QWidget *parent, const QString &name, int x1, int x2, int y)
{
    // A line three pixels wide, centred on its y.
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    // The width is the difference of the converted ends, not the converted length, so the line
    // ends where a line ending at x2 would.
    line->setGeometry(Twips(x1), Twips(y) - 1, Twips(x2) - Twips(x1), 3);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Bgr(0x000000FF).name()));
    Hide_From_Screen_Readers(line);
    return line;
}

}  // namespace

SideMenu::SideMenu(QWidget *window) : QFrame(window), slide(MenuSlide::Design_Width, this)
{
    setObjectName(QStringLiteral("picMenu"));
    // Starts at the design left of -3720, so 165 of its 3885 twips lie inside the window until the
    // slide moves it.
    Place(this, MenuSlide::Design_Left, -120, MenuSlide::Design_Width, 9765);
    setStyleSheet(QStringLiteral("QFrame#picMenu { background: %1; }").arg(Bgr(0x00800000).name()));
    setMouseTracking(true);

    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    Place(lblCaption, 240, 360, 3615, 525);
    lblCaption->setFont(Named_Font(QStringLiteral("Arial"), 12, true));
    lblCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Set_Text_Colour(lblCaption, Bgr(0x000000C0));

    Line1 << Red_Line(this, QStringLiteral("Line1_0"), 360, 3465, 720)
          << Red_Line(this, QStringLiteral("Line1_2"), 360, 3480, 8040);

    // Entry 0 exists before any read, so Set_Texts can give it caption 230, and a failed read
    // still leaves one entry showing.
    New_Entry(0);

    lblURL = Menu_Label(this, QStringLiteral("lblURL"));
    // Screen readers get a link role whose action opens the address, as a click does.
    Set_Accessible_Role(lblURL, QAccessible::Link, [this] { Open_Link(lblURL); });
    Place(lblURL, 375, 8280, 3015, 315);
    lblURL->setFont(Named_Font(QStringLiteral("Arial"), 9.75, true));
    lblURL->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Set_Text_Colour(lblURL, Qt::white);
    lblURL->installEventFilter(this);

    // The slide works in twips; only the horizontal position changes, and the panel keeps its y.
    connect(&slide, &MenuSlide::moved, this, [this](int left) { move(Twips(left), y()); });
}

void SideMenu::Set_Texts()
{
    setAccessibleName(Caption(20));
    lblCaption->setText(Caption(20));
    // Relies on the entry made in the constructor; a later successful read replaces this text with
    // the store's.
    lblMenu[0]->setText(Caption(230));
    lblMenu[0]->setAccessibleDescription(Caption(601));
    lblURL->setText(Caption(94));
    lblURL->setAccessibleDescription(Caption(601));
}

void SideMenu::Move_To_Hidden()
{
    slide.Move_To_Hidden();
}

void SideMenu::Get_Menu_Links(const std::function<void(const QString &)> &addStatusLine)
{
    // A failed read returns the index held before, so LastMenuIndex then does not count the
    // entries shown by that read.
    LastMenuIndex = lumi::Get_Menu_Links(
        LastMenuIndex, [this](int k, const MenuEntry &entry) { Add_Entry(k, entry); }, addStatusLine);
}

void SideMenu::Add_Entry(int k, const MenuEntry &entry)
{
    // Entries come in order 0, 1, 2, and so on, so k is at most one past the last built label and
    // New_Entry appends exactly that one.
    if (k >= lblMenu.size())
        New_Entry(k);
    QLabel *label = lblMenu[k];
    label->setText(entry.text);
    // The link is kept in the tag property, which Open_Link reads when the entry opens.
    label->setProperty("tag", entry.link);
    label->setToolTip(Menu_Tool_Tip(entry.link));
    label->setAccessibleDescription(Menu_Tool_Tip(entry.link) + QLatin1Char('\n') + Caption(601));
    imgMenu[k]->show();
    label->show();
}

void SideMenu::New_Entry(int k)
{
    // Entries after the first copy it, one step below the entry before.
    imgMenu << Bullet(this, k);
    QLabel *label = Menu_Label(this, QStringLiteral("lblMenu%1").arg(k));
    Set_Accessible_Role(label, QAccessible::Link, [this, label] { Open_Link(label); });
    Place(label, 615, Menu_Entry_Top(k), 3105, 690);
    Set_Text_Colour(label, Qt::white);
    // Through this filter the panel handles the label's mouse, keys and focus.
    label->installEventFilter(this);
    lblMenu << label;
}

void SideMenu::mouseMoveEvent(QMouseEvent *event)
{
    // Every entry built, even after a failed read, loses its underline.
    for (QLabel *label : std::as_const(lblMenu))
        Set_Underline(label, false);
    Set_Underline(lblURL, false);
    slide.Start_Showing();
    event->accept();
}

bool SideMenu::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    // Only the entry labels and lblURL are handled; every other watched object goes to the base
    // filter.
    const bool entry = label && lblMenu.contains(label);
    if (!entry && label != lblURL)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (entry)
            Underline_Only(label);
        else
            Set_Underline(lblURL, true);
        return true;
    case QEvent::MouseButtonPress:
        // Remembers the pressed label, so that a release over another label is not taken for a
        // click.
        m_pressed = label;
        if (entry)
            Set_Text_Colour(label, Qt::black);
        return true;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A click needs a press and a left-button release on the same label, with the release
        // inside it; dragging off and letting go only restores the colour.
        const bool click = m_pressed == label && mouse->button() == Qt::LeftButton
                           && label->rect().contains(mouse->position().toPoint());
        m_pressed = nullptr;
        if (entry)
            Set_Text_Colour(label, Qt::white);
        if (click)
            Open_Link(label);
        return true;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space)
            return QFrame::eventFilter(watched, event);
        // A held key repeats the press; only the first press opens the page.
        if (!key->isAutoRepeat())
            Open_Link(label);
        return true;
    }
    case QEvent::FocusIn:
        // The keyboard brings the panel out and shows where it is, as the
        // pointer does.
        slide.Start_Showing();
        if (entry)
            Underline_Only(label);
        else
            Set_Underline(lblURL, true);
        // Passed on to the base filter, so the label still gets its own focus event.
        return QFrame::eventFilter(watched, event);
    case QEvent::FocusOut: {
        Set_Underline(label, false);
        const QWidget *next = QApplication::focusWidget();
        // Focus moving from one link to another inside the panel keeps it out; leaving the panel,
        // or focus leaving the application, starts the slide back.
        if (!next || !isAncestorOf(next))
            slide.Start_Hiding();
        return QFrame::eventFilter(watched, event);
    }
    default:
        return QFrame::eventFilter(watched, event);
    }
}

void SideMenu::Open_Link(QLabel *label)
{
    Play_Resource_Sound(QStringLiteral("click"));
    // Entries open their stored link; lblURL opens its own text through the web seam and reports
    // the address when that fails.
    if (label != lblURL) {
        Open_Web_Page(label->property("tag").toString());
    } else if (!platform().web->Open_Target(lblURL->text())) {
        // The address itself, straight to the browser.
        Report_Unopened_Page(lblURL->text());
    }
}

void SideMenu::Underline_Only(QLabel *label)
{
    // An entry already underlined returns early, which also skips clearing the other entries.
    if (label->font().underline())
        return;
    Set_Underline(label, true);
    for (QLabel *other : std::as_const(lblMenu)) {
        if (other != label)
            Set_Underline(other, false);
    }
}

void SideMenu::Set_Underline(QLabel *label, bool underline)
{
    // The font is only set on a change, so repeated mouse moves leave the label's font alone.
    if (label->font().underline() == underline)
        return;
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

void SideMenu::Set_Text_Colour(QLabel *label, const QColor &colour)
{
    // The style sheet is replaced whole, so each colour change also sets the transparent
    // background again.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
}

}  // namespace lumi::ui

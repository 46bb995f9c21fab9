#include "Widgets.h"

#include "Globals.h"
#include "Platform.h"
#include "Tiling.h"
#include "Twips.h"

#include <QEvent>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>

namespace lumi::ui {

namespace {

// Gives a widget its style sheet when it is first polished, just before it
// first shows: the pictures a sheet names are read then, not while the
// windows are built before the start-up's wait.
class SheetOnPolish final : public QObject {
public:
    SheetOnPolish(QWidget *widget, QString sheet) : QObject(widget), m_sheet(std::move(sheet))
    {
        setObjectName(QStringLiteral("SheetOnPolish"));
        widget->installEventFilter(this);
    }
    void Append(const QString &extra) { m_sheet += extra; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            auto *widget = static_cast<QWidget *>(watched);
            widget->removeEventFilter(this);
            setObjectName(QString());  // no longer waiting for rules
            // A sheet set meanwhile is the widget's own.
            if (widget->styleSheet().isEmpty())
                widget->setStyleSheet(m_sheet);
            deleteLater();
        }
        return false;
    }

private:
    QString m_sheet;
};

}  // namespace

QString Picture_Button_Style()
{
    return QStringLiteral(
        "QPushButton { border-image: url(:/buttons/button.svg) 6 6 6 6 stretch; border-width: 3px 5px; padding: 0px;"
        " color: black; background: white; }"
        "QPushButton:hover { border-image: url(:/buttons/button_hover.svg) 6 6 6 6 stretch; }"
        "QPushButton:pressed { border-image: url(:/buttons/button_hover.svg) 6 6 6 6 stretch; }"
        "QPushButton:focus { border-image: url(:/buttons/button_hover.svg) 6 6 6 6 stretch; text-decoration: underline; }"
        "QPushButton:disabled { border-image: url(:/buttons/button_disabled.svg) 6 6 6 6 stretch; color: #7a7a7a; }");
}

QPushButton *Make_Picture_Button(QWidget *parent, const QString &name, const QString &text, int left, int top,
                                 int width, int height)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    Place(button, left, top, width, height);
    button->setFont(Named_Font(QStringLiteral("Arial"), 8.25, true));
    new SheetOnPolish(button, Picture_Button_Style());
    button->setCursor(Qt::PointingHandCursor);
    // Reached with Tab; Space or Enter presses it, in a dialog or not.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(true);
    return button;
}

void Add_Picture_Button_Style(QPushButton *button, const QString &extra)
{
    // Before the first polish the sheet is still waiting: it takes the rule.
    if (auto *pending = button->findChild<SheetOnPolish *>(QStringLiteral("SheetOnPolish"), Qt::FindDirectChildrenOnly))
        pending->Append(extra);
    else
        button->setStyleSheet(button->styleSheet() + extra);
}

namespace {

constexpr int IconSides[] = {16, 32, 64, 128};

// An SVG picture as an icon, each size drawn once and kept for every copy.
class DrawnIconEngine final : public QIconEngine {
public:
    explicit DrawnIconEngine(QString picture) : m_picture(std::move(picture)) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        if (const auto found = m_drawn->constFind(size); found != m_drawn->cend())
            return *found;
        const QPixmap drawn = Svg_Pixmap(m_picture, size, 1.0);
        m_drawn->insert(size, drawn);
        return drawn;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : IconSides)
            sizes << QSize(side, side);
        return sizes;
    }
    QIconEngine *clone() const override { return new DrawnIconEngine(*this); }
    QString key() const override { return QStringLiteral("lumivera-drawn"); }

private:
    QString m_picture;
    std::shared_ptr<QHash<QSize, QPixmap>> m_drawn = std::make_shared<QHash<QSize, QPixmap>>();
};

}  // namespace

QIcon Program_Icon()
{
    static const QIcon icon(new DrawnIconEngine(QStringLiteral(":/icon.svg")));
    return icon;
}

void Draw_Program_Icon_Ahead()
{
    const QIcon icon = Program_Icon();
    for (const int side : IconSides)
        icon.pixmap(QSize(side, side));
}

QIcon Tree_Image(int image, int selectedImage)
{
    // Thousands of nodes share a handful of pictures: make each icon once.
    static QHash<int, QIcon> made;
    const int key = image * 100 + selectedImage;
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    QIcon icon;
    if (image > 0)
        icon.addFile(QStringLiteral(":/tree/img%1.svg").arg(image, 2, 10, QLatin1Char('0')), QSize(16, 16), QIcon::Normal);
    if (selectedImage > 0)
        icon.addFile(QStringLiteral(":/tree/img%1.svg").arg(selectedImage, 2, 10, QLatin1Char('0')), QSize(16, 16),
                     QIcon::Selected);
    made.insert(key, icon);
    return icon;
}

QTreeWidgetItem *Clicked_Node(const QTreeWidget *tree, const QMouseEvent *release, const QTreeWidgetItem *pressed)
{
    if (release->button() != Qt::LeftButton)
        return nullptr;
    QTreeWidgetItem *item = tree->itemAt(release->position().toPoint());
    const bool onArrow = item && release->position().x() < tree->visualItemRect(item).left();
    return item && item == pressed && !onArrow ? item : nullptr;
}

void Follow_Accessible_Selection(QAbstractItemView *view, std::function<void()> moved)
{
    // Qt's accessible tree selects a whole row by the node's place among its
    // siblings, as if it were a table, which is another node of a tree; by
    // item it selects the item asked for. One column looks the same either way.
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [view, moved = std::move(moved)] {
                         // The keys and the mouse select and then move the
                         // current item: looked at once they are done.
                         QMetaObject::invokeMethod(
                             view,
                             [view, moved] {
                                 // A dimmed view takes no choice, from the
                                 // keys or from assistive tools alike.
                                 if (!view->isEnabled())
                                     return;
                                 const QModelIndexList selected = view->selectionModel()->selectedIndexes();
                                 if (selected.size() != 1 || selected.first() == view->currentIndex())
                                     return;
                                 view->setCurrentIndex(selected.first());
                                 view->scrollTo(selected.first());
                                 if (moved)
                                     moved();
                             },
                             Qt::QueuedConnection);
                     });
}

void Follow_Accessible_Selection(QTreeWidget *tree, std::function<void(QTreeWidgetItem *)> moved)
{
    Follow_Accessible_Selection(tree, [tree, moved = std::move(moved)] {
        if (moved)
            moved(tree->currentItem());
    });
}

QString Folder_Description()
{
    return Caption(596);
}

QString Subject_Description()
{
    return Caption(597);
}

QString Phrase_Description(const QString &phrase, const QString &translation2)
{
    return translation2.trimmed().isEmpty() ? phrase : Caption(598).arg(phrase, translation2);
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

BusyWindow::BusyWindow(QWidget *window)
    : m_window(window),
      m_focus(window ? window->focusWidget() : nullptr),
      m_wasDisabled(window && window->testAttribute(Qt::WA_ForceDisabled))
{
    if (m_window)
        m_window->setEnabled(false);
}

BusyWindow::~BusyWindow()
{
    Release();
}

void BusyWindow::Release()
{
    if (!m_window || m_wasDisabled) {
        m_window = nullptr;
        return;
    }
    m_window->setEnabled(true);
    if (m_focus && m_focus->isEnabled() && m_focus->isVisible())
        m_focus->setFocus();
    m_window = nullptr;
}

namespace {
class FirstShowPicture final : public QObject {
public:
    FirstShowPicture(QLabel *label, std::function<QPixmap(const QLabel &)> draw)
        : QObject(label), m_label(label), m_draw(std::move(draw))
    {
        setObjectName(QStringLiteral("FirstShowPicture"));
        label->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Shown, not yet painted: the picture is there for the first paint.
        if (event->type() == QEvent::Show)
            Draw();
        return false;
    }
    void Draw()
    {
        m_label->setPixmap(m_draw(*m_label));
        deleteLater();
        m_label->removeEventFilter(this);
    }

private:
    QLabel *m_label;
    std::function<QPixmap(const QLabel &)> m_draw;
};
}  // namespace

void Picture_On_First_Show(QLabel *label, std::function<QPixmap(const QLabel &)> draw)
{
    delete label->findChild<FirstShowPicture *>(QStringLiteral("FirstShowPicture"), Qt::FindDirectChildrenOnly);
    auto *pending = new FirstShowPicture(label, std::move(draw));
    if (label->isVisible())
        pending->Draw();
}

}  // namespace lumi::ui

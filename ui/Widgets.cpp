#include "Widgets.h"

#include "Platform.h"
#include "Twips.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>

namespace lumi::ui {

QPushButton *Make_Picture_Button(QWidget *parent, const QString &name, const QString &text, int left, int top,
                                 int width, int height)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    Place(button, left, top, width, height);
    button->setFont(Named_Font(QStringLiteral("Arial"), 8.25, true));
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border-image: url(:/buttons/button.svg) 6 6 6 6 stretch; border-width: 3px 5px; padding: 0px;"
        " color: black; background: white; }"
        "QPushButton:hover { border-image: url(:/buttons/button_hover.svg) 6 6 6 6 stretch; }"
        "QPushButton:pressed { border-image: url(:/buttons/button_hover.svg) 6 6 6 6 stretch; }"
        "QPushButton:focus { border-image: url(:/buttons/button_hover.svg) 6 6 6 6 stretch; text-decoration: underline; }"
        "QPushButton:disabled { border-image: url(:/buttons/button_disabled.svg) 6 6 6 6 stretch; color: #7a7a7a; }"));
    button->setCursor(Qt::PointingHandCursor);
    // Reached with Tab; Space or Enter presses it, in a dialog or not.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(true);
    return button;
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

BusyWindow::BusyWindow(QWidget *window) : m_window(window), m_focus(window ? window->focusWidget() : nullptr)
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
    if (!m_window)
        return;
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

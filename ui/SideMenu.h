#pragma once
// The side menu of the main window: a dark blue panel at the left edge with
// links to pages of the web site. It slides in when the pointer reaches the
// strip that shows and out when the pointer moves over the main areas.

#include "MenuLinks.h"

#include <QFrame>
#include <QLabel>
#include <QList>

#include <functional>

namespace lumi::ui {

class SideMenu : public QFrame {
    Q_OBJECT
public:
    explicit SideMenu(QWidget *window);

    // Start-up: heading, the design text of entry 0 and the site address;
    // then the panel waits at its hidden place.
    void Set_Texts();
    void Move_To_Hidden();
    // Builds the entries from the template store.
    void Get_Menu_Links(const std::function<void(const QString &)> &addStatusLine);

    void Start_Showing() { slide.Start_Showing(); }
    void Start_Hiding() { slide.Start_Hiding(); }

    MenuSlide slide;
    QLabel *lblCaption = nullptr;
    QList<QFrame *> Line1;  // the upper and the lower red line
    QList<QLabel *> imgMenu;
    QList<QLabel *> lblMenu;
    QLabel *lblURL = nullptr;
    int LastMenuIndex = -1;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void New_Entry(int k);
    void Add_Entry(int k, const MenuEntry &entry);
    void Underline_Only(QLabel *label);
    // What a click on an entry or on the address does (also Enter, Space
    // and a screen reader's press).
    void Open_Link(QLabel *label);
    static void Set_Underline(QLabel *label, bool underline);
    static void Set_Text_Colour(QLabel *label, const QColor &colour);
    QLabel *m_pressed = nullptr;
};

}  // namespace lumi::ui

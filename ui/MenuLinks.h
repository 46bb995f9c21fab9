#pragma once
// The side menu of web links without its windows: the entries read from the
// template store and the panel's slide in and out.

#include "Platform.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace lumi {

struct MenuEntry {
    QString text;
    QString link;  // page of the web site, appended to caption 94
};

// Entry k of the panel sits this far below entry k - 1 (twips).
inline constexpr int Menu_Entry_Step = 750;
inline constexpr int Menu_First_Top = 960;
inline int Menu_Entry_Top(int k) { return Menu_First_Top + k * Menu_Entry_Step; }

// The site address followed by the link, as the entry's tool tip shows it.
QString Menu_Tool_Tip(const QString &link);

// Reads the selected rows of tblMenu in stored order and hands each to
// addEntry with its index, adding caption 8 to the status log after each.
// Returns the index of the last entry (-1 for none). A failure (an entry
// without text, an unreadable store) shows the error box; the entries handed
// over stay and lastMenuIndex is returned unchanged.
int Get_Menu_Links(int lastMenuIndex, const std::function<void(int, const MenuEntry &)> &addEntry,
                   const std::function<void(const QString &)> &addStatusLine);

// The slide of the panel, in twips: hidden with 100 twips showing at the
// window's left edge, shown from -100 on, 250 twips per tick of its timers.
class MenuSlide : public QObject {
    Q_OBJECT
public:
    static constexpr int Design_Left = -3720;
    static constexpr int Design_Width = 3885;
    static constexpr int Step = 250;
    static constexpr int Tick_Milliseconds = 2;

    explicit MenuSlide(int width = Design_Width, QObject *parent = nullptr);

    int left() const { return m_left; }
    int width() const { return m_width; }
    int Hidden_Left() const { return 100 - m_width; }
    bool Shown() const { return m_left >= -100; }

    // Start-up: the panel waits at its hidden place.
    void Move_To_Hidden();
    // The pointer went onto the panel / over the main areas.
    void Start_Showing();
    void Start_Hiding();

    // One tick of TimShowMenu and of TimHideMenu.
    void TimShowMenu_Timer();
    void TimHideMenu_Timer();

    std::unique_ptr<Timer> TimShowMenu;
    std::unique_ptr<Timer> TimHideMenu;

signals:
    void moved(int left);

private:
    void Move_To(int left);
    int m_left = Design_Left;
    int m_width;
};

}  // namespace lumi

/*
 * Reads the side menu's link entries from the template store and slides the menu panel by a left
 * edge in twips that two timers step. Get_Menu_Links hands each row to its caller, which builds
 * the labels. MenuSlide only holds the position and emits moved; the widget is moved by whoever
 * listens to that signal.
 */
#include "MenuLinks.h"

#include "Captions.h"
#include "Connections.h"
#include "Globals.h"
#include "StartupReads.h"
#include "Store.h"

namespace lumi {

QString Menu_Tool_Tip(const QString &link)
{
    // Caption 94 is followed directly by the link, with no separator added.
    return Caption(94) + link;
}

int Get_Menu_Links(int lastMenuIndex, const std::function<void(int, const MenuEntry &)> &addEntry,
                   const std::function<void(const QString &)> &addStatusLine)
{
    try {
        store::RowSource db(store::MainStoreConnection(Template_Store_Path()));
        store::Rows query = db.query(Menu_Links_Query(G().NativeLanguage));
        int k = 0;
        while (query.next()) {
            const MenuEntry entry{query.text(0), query.text(1)};
            // A label cannot show an entry without text.
            if (entry.text.isEmpty()) {
                Show_Error_Box(QStringLiteral("Get_Menu_Links"), Caption(232));
                // Rows already handed to addEntry stay shown; the caller's previous last index
                // comes back.
                return lastMenuIndex;
            }
            addEntry(k, entry);
            ++k;
            if (addStatusLine)
                addStatusLine(Caption(8));
        }
        // k counts the rows handed over, so no rows give -1 and three rows give 2.
        return k - 1;
    } catch (const store::StoreError &error) {
        Show_Error_Box(QStringLiteral("Get_Menu_Links"), error.message());
        return lastMenuIndex;
    }
}

MenuSlide::MenuSlide(int width, QObject *parent) : QObject(parent), m_width(width)
{
    TimShowMenu = Create_Timer(Tick_Milliseconds, [this] { TimShowMenu_Timer(); });
    TimHideMenu = Create_Timer(Tick_Milliseconds, [this] { TimHideMenu_Timer(); });
}

void MenuSlide::Move_To_Hidden()
{
    Move_To(Hidden_Left());
}

void MenuSlide::Start_Showing()
{
    // Starting one slide stops the other, so these calls never leave both timers pulling the
    // panel.
    TimShowMenu->Set_Enabled(true);
    TimHideMenu->Set_Enabled(false);
}

void MenuSlide::Start_Hiding()
{
    TimHideMenu->Set_Enabled(true);
    TimShowMenu->Set_Enabled(false);
}

void MenuSlide::TimShowMenu_Timer()
{
    // From the hidden left of -3785 at the design width, 15 steps reach -35, which counts as
    // shown, and the next tick stops the timer.
    if (Shown())
        TimShowMenu->Set_Enabled(false);
    else
        Move_To(m_left + Step);
}

void MenuSlide::TimHideMenu_Timer()
{
    // A step can pass the hidden left: from 30, the sixteenth step lands at -3970, beyond -3785,
    // and the timer then stops there.
    if (Hidden_Left() >= m_left)
        TimHideMenu->Set_Enabled(false);
    else
        Move_To(m_left - Step);
}

void MenuSlide::Move_To(int left)
{
    m_left = left;
    emit moved(m_left);
}

}  // namespace lumi

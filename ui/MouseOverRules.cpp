/*
 * Ties the pointer moves over the main window's areas to the side menu, the activity buttons and
 * the ticker. The activity panel and the ticker report moves by signals. The logo and Picture1 are
 * watched through this object's event filter, with mouse tracking on so that moves arrive without
 * a pressed button.
 */
#include "MouseOverRules.h"

#include "ActivityPanel.h"
#include "SideMenu.h"
#include "TickerBox.h"
#include "frmMain.h"

#include <QEvent>
#include <QLabel>

namespace lumi::ui {

MouseOverRules::MouseOverRules(frmMain &main) : QObject(&main), m_main(main)
{
    // The activity area and the ticker text put things right themselves and
    // only ask for the menu to slide back.
    connect(main.activityPanel, &ActivityPanel::pointerMoved, main.picMenu, &SideMenu::Start_Hiding);
    connect(main.ticker, &TickerBox::pointerMoved, main.picMenu, &SideMenu::Start_Hiding);
    for (QWidget *area : {static_cast<QWidget *>(main.ImgLogo), static_cast<QWidget *>(main.Picture1)}) {
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }
}

void MouseOverRules::Over_Main_Area()
{
    m_main.activityPanel->All_Normal();
    m_main.picMenu->Start_Hiding();
    m_main.ticker->ticker.Remove_Underline();
}

bool MouseOverRules::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    // The logo's moves are consumed here: the menu slides back and the ticker loses its underline,
    // but the activity buttons are not touched.
    if (watched == m_main.ImgLogo) {
        m_main.picMenu->Start_Hiding();
        m_main.ticker->ticker.Remove_Underline();
        return true;
    }
    // Over Picture1 only the ticker underline goes; the menu is not told to slide back.
    if (watched == m_main.Picture1) {
        m_main.ticker->ticker.Remove_Underline();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumi::ui

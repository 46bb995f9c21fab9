// The centre: loads the main window, whose start-up sequence does the rest.

#include "Edition.h"
#include "Globals.h"
#include "PlatformWidgets.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lumivera"));
    QApplication::setApplicationName(lumi::Built_Program_Code());
    // Ties the windows to the edition's desktop entry (Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMIVERA_APP_ID_PREFIX ".") + lumi::Built_Program_Code());
    Q_INIT_RESOURCE(lumivera_artwork);
    Q_INIT_RESOURCE(lumivera_sounds);
    lumi::ui::WidgetPlatform platform;
    lumi::ui::frmMain main;
    if (!main.Load()) {
        main.Unload();
        return 0;
    }
    QApplication::setApplicationDisplayName(lumi::G().ProductTitle);
    main.show();
    main.After_Show();
    return app.exec();
}

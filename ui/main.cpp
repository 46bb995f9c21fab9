// The centre: loads the main window, whose start-up sequence does the rest.

#include "Application.h"
#include "Edition.h"
#include "PlatformWidgets.h"
#include "StartupReads.h"
#include "frmMain.h"

#include <QApplication>

#include <optional>

int main(int argc, char **argv)
{
    lumi::FontConfigurationWarmUp fonts;
    lumi::ui::Skip_Unreachable_Session_Bus();
    QApplication app(argc, argv);
    lumi::ui::Prepare_Centre_Application(app);
    const lumi::ui::StartupWarmUp warmUp(fonts);
    // The template store is read while the main window is built. Kept until
    // the start-up is over, and stopped at any end of the program.
    static std::optional<lumi::StartupReads> reads;
    reads.emplace();
    // Planned on the worker too: the passwords come from the settings.
    reads->Start([] { return lumi::Template_Reads(lumi::Built_Program_Code()); });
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
    reads.reset();
    main.show();
    main.After_Show();
    return app.exec();
}

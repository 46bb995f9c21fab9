#include "Application.h"

#include "Edition.h"
#include "QtTexts.h"
#include "ReadOnlyFiles.h"
#include "Twips.h"
#include "WindowSystem.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>

namespace lumi::ui {

void Prepare_Centre_Application(QApplication &app)
{
    QApplication::setOrganizationName(QStringLiteral("Lumivera"));
    QApplication::setApplicationName(Built_Program_Code());
    if (const std::optional<Edition> edition = Find_Edition(Built_Program_Code()))
        Load_Qt_Translations(edition->NativeLanguage);
    Keep_Empty_Titles_Empty(app);
}

StartupWarmUp::StartupWarmUp(FontConfigurationWarmUp &fonts)
    : m_thread([&fonts] {
          // Qt's accessibility asks for the session bus at the first text a
          // window shows; where there is none, finding that out takes a
          // process start, done here instead of in the window's way.
          QDBusConnection::sessionBus();
          fonts.Wait();
          QFontDatabase::families();
          // The families the windows ask for are looked up once and remembered for every thread.
          for (const bool bold : {false, true})
              QFontMetrics(Named_Font(QStringLiteral("Arial"), 9, bold)).height();
          store::Prepare_Decoding();
      })
{
}

StartupWarmUp::~StartupWarmUp()
{
    m_thread.join();
}

}  // namespace lumi::ui

#include "Application.h"

#include "Edition.h"
#include "QtTexts.h"
#include "WindowSystem.h"

#include <QApplication>

namespace lumi::ui {

void Prepare_Centre_Application(QApplication &app)
{
    QApplication::setOrganizationName(QStringLiteral("Lumivera"));
    QApplication::setApplicationName(Built_Program_Code());
    if (const std::optional<Edition> edition = Find_Edition(Built_Program_Code()))
        Load_Qt_Translations(edition->NativeLanguage);
    Keep_Empty_Titles_Empty(app);
}

}  // namespace lumi::ui

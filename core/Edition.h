#pragma once
// The eight course editions one program serves; a build picks one by code.

#include <QString>

#include <array>
#include <optional>

namespace lumi {

struct Edition {
    QString ProgramCode;
    QString ProductTitle;
    QString NativeLanguage;
    QString TargetLanguage;
    QString LanguageCode;
    int LogoPicture = 0;  // 1-based number of the edition logo
};

const std::array<Edition, 8> &Edition_Table();
// Exact, case-sensitive match in table order.
std::optional<Edition> Find_Edition(const QString &programCode);
// "bSpanish" for the editions taught to Spanish speakers, else "bEnglish".
QString Activity_Image_Column(const QString &programCode);
// The edition this executable serves: defined by the edition object it links
// (lumi_edition or lumi_edition_<code>, core/BuiltEdition.cpp).
QString Built_Program_Code();

}  // namespace lumi

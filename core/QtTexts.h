#pragma once
// Qt's own texts (the standard buttons of message boxes, the edit menus of
// text boxes) in the students' language.

#include <QString>

namespace lumi {

// The two-letter code of Qt's translation files for a native language
// ("Spanish" gives "es"); empty for English, whose texts Qt has built in.
QString Qt_Language_Code(const QString &nativeLanguage);

// Installs Qt's translation for the native language, replacing the one an
// earlier call installed. False when the language needs a file that could
// not be loaded (Qt's English texts then stay).
bool Load_Qt_Translations(const QString &nativeLanguage);

}  // namespace lumi

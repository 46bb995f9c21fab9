/*
 * Maps a native-language name to the code of Qt's translation files and installs the matching
 * qtbase translator into the application, keeping at most one installed across calls.
 */
#include "QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace lumi {

QString Qt_Language_Code(const QString &nativeLanguage)
{
    // Only "Spanish", in any case and with surrounding spaces, has a code; every other name gives
    // empty.
    if (nativeLanguage.trimmed().compare(QLatin1String("Spanish"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("es");
    return QString();
}

bool Load_Qt_Translations(const QString &nativeLanguage)
{
    // Kept across calls so the next call removes the earlier translator first; after English or a
    // failed load none stays installed.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString code = Qt_Language_Code(nativeLanguage);
    if (code.isEmpty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

}  // namespace lumi

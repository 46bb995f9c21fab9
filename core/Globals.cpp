/*
 * Holds the single Globals object, made on the first call to G(), and copies a found edition's
 * identity into it; Caption indexes its caption list.
 */
#include "Globals.h"

namespace lumi {

Globals &G()
{
    static Globals globals;
    return globals;
}

bool Select_Edition(const QString &programCode)
{
    const auto edition = Find_Edition(programCode);
    if (!edition)
        return false;
    Globals &g = G();
    g.ProgramCode = edition->ProgramCode;
    g.ProductTitle = edition->ProductTitle;
    g.NativeLanguage = edition->NativeLanguage;
    g.TargetLanguage = edition->TargetLanguage;
    g.LanguageCode = edition->LanguageCode;
    g.LogoPicture = edition->LogoPicture;
    return true;
}

QString Caption(int n)
{
    const QStringList &captions = G().Captions;
    // A negative or past-end n yields an empty string.
    return n >= 0 && n < captions.size() ? captions.at(n) : QString();
}

}  // namespace lumi

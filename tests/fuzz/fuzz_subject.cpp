// Installed subject files as the centre reads them: the subject check, the
// phrase lists with and without sounds, single phrases, the row count and
// the authoring check of every format rule.

#include "FuzzSupport.h"

#include "Connections.h"
#include "Globals.h"
#include "Store.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lumi;
    static const QString name = QStringLiteral("Fuzzed.spa");
    static const QString path = fuzz::Set_Up() + name;
    fuzz::Build_Store(path, store::Subject_Password(), data, size);
    // Readers may throw the store's errors and nothing else.
    Check_Subject(name);
    Subject_Problems(path, G().ProgramCode);
    try {
        Read_Phrases(path, WithSound::Yes);
    } catch (const store::StoreError &) {
    }
    try {
        Phrase_Count(path);
    } catch (const store::StoreError &) {
    }
    try {
        Read_Phrase(path, 1);
    } catch (const store::StoreError &) {
    }
    try {
        Read_Drawn_Phrase(path, 2);
    } catch (const store::StoreError &) {
    }
    return 0;
}

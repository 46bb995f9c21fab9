// Virtual folder files as the centre and the editor read them: the subjects,
// each subject's phrase copies, every copy, and the check of the format.

#include "FuzzSupport.h"

#include "Connections.h"
#include "Store.h"
#include "SubjectCheck.h"
#include "VirtualFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lumi;
    static const QString path = fuzz::Set_Up() + QStringLiteral("Fuzzed.vspa");
    fuzz::Build_Store(path, store::Subject_Password(), data, size);
    // Readers may throw the store's errors and nothing else.
    Virtual_File_Problems(path);
    try {
        for (const VirtualSubject &subject : Read_Virtual_Subjects(path))
            Read_Virtual_Phrases(path, subject.nParent);
    } catch (const store::StoreError &) {
    }
    try {
        Read_All_Virtual_Phrases(path);
    } catch (const store::StoreError &) {
    }
    return 0;
}

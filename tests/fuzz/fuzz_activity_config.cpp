// An activity's configuration store as the activity panel reads it: the two
// button pictures in the column of either language.

#include "FuzzSupport.h"

#include "Activities.h"
#include "Connections.h"
#include "Store.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lumi;
    static const QString path = fuzz::Set_Up() + QStringLiteral("Fuzzed.cfg");
    fuzz::Build_Store(path, store::Main_Password(), data, size);
    // The reader throws the store's errors, or a runtime error for too few
    // rows, and nothing else.
    for (const char *column : {"bEnglish", "bSpanish"}) {
        try {
            Load_Activity_Images(path, QLatin1String(column));
        } catch (const store::StoreError &) {
        } catch (const std::runtime_error &) {
        }
    }
    return 0;
}

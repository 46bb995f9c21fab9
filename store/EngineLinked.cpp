#include "StoreEngine.h"

namespace lumi::store {

QString Store_Engine_Problem()
{
    // Linked into the program: the program would not have started without it.
    return {};
}

}  // namespace lumi::store

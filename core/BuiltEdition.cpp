// Compiled once per edition with its code: the only difference between the
// executables of two editions.

#include "Edition.h"

namespace lumi {

QString Built_Program_Code()
{
    return QStringLiteral(LUMIVERA_PROGRAM_CODE);
}

}  // namespace lumi

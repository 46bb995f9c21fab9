// The parser of the update notice downloaded from the web site.

#include "Startup.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    lumi::Parse_Update_Notice(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}

// The wave check every phrase sound passes, and the peak measure that reads
// the samples it found.

#include "Wave.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString problem;
    if (const std::optional<lumi::WaveInfo> info = lumi::Read_Wave_Info(bytes, &problem)) {
        info->seconds();
        lumi::Wave_Peak(bytes, *info);
    }
    lumi::Check_Wave(bytes);
    return 0;
}

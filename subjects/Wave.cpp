#include "Wave.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace lumi {
namespace {

quint32 U32(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 U16(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

std::optional<WaveInfo> Fail(QString *problem, const QString &text)
{
    if (problem)
        *problem = text;
    return std::nullopt;
}

}  // namespace

double WaveInfo::seconds() const
{
    const qint64 frame = qint64(channels) * (bitsPerSample / 8);
    if (frame <= 0 || sampleRate <= 0)
        return 0;
    return double(dataBytes / frame) / sampleRate;
}

std::optional<WaveInfo> Read_Wave_Info(const QByteArray &bytes, QString *problem)
{
    const qint64 size = bytes.size();
    if (size == 0)
        return Fail(problem, QStringLiteral("the sound is empty"));
    if (size < 12 || !bytes.startsWith("RIFF"))
        return Fail(problem, QStringLiteral("not a RIFF file"));
    if (bytes.mid(8, 4) != "WAVE")
        return Fail(problem, QStringLiteral("a RIFF file but not a WAVE sound"));
    // Streamed writers leave a placeholder size; players then read past the
    // sound or stop early, so the declared size must fit the bytes.
    const qint64 riffEnd = qint64(U32(bytes, 4)) + 8;
    if (riffEnd > size)
        return Fail(problem, QStringLiteral("the RIFF size (%1 bytes) runs past the end of the file (%2 bytes)")
                                 .arg(riffEnd)
                                 .arg(size));

    WaveInfo info;
    bool haveFormat = false;
    qint64 at = 12;
    while (at + 8 <= riffEnd) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 chunkSize = U32(bytes, at + 4);
        const qint64 body = at + 8;
        if (body + chunkSize > riffEnd)
            return Fail(problem, QStringLiteral("the \"%1\" chunk runs past the end of the file")
                                     .arg(QString::fromLatin1(id).trimmed()));
        if (id == "fmt ") {
            if (chunkSize < 16)
                return Fail(problem, QStringLiteral("the format chunk is too short"));
            const quint16 format = U16(bytes, body);
            if (format != 1)
                return Fail(problem, QStringLiteral("not PCM sound (format %1)").arg(format));
            info.channels = U16(bytes, body + 2);
            info.sampleRate = int(U32(bytes, body + 4));
            const quint16 blockAlign = U16(bytes, body + 12);
            info.bitsPerSample = U16(bytes, body + 14);
            if (info.channels < 1 || info.sampleRate < 1)
                return Fail(problem, QStringLiteral("no channels or no sample rate"));
            if (info.bitsPerSample != 8 && info.bitsPerSample != 16 && info.bitsPerSample != 24
                && info.bitsPerSample != 32)
                return Fail(problem, QStringLiteral("unsupported sample size (%1 bits)").arg(info.bitsPerSample));
            if (blockAlign != info.channels * info.bitsPerSample / 8)
                return Fail(problem, QStringLiteral("the block size does not match the channels and sample size"));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return Fail(problem, QStringLiteral("the data chunk comes before the format chunk"));
            info.dataOffset = body;
            info.dataBytes = chunkSize;
            if (chunkSize == 0)
                return Fail(problem, QStringLiteral("the sound holds no samples"));
            return info;
        }
        at = body + chunkSize + (chunkSize & 1);
    }
    return Fail(problem, haveFormat ? QStringLiteral("no data chunk") : QStringLiteral("no format chunk"));
}

QString Check_Wave(const QByteArray &bytes)
{
    QString problem;
    return Read_Wave_Info(bytes, &problem) ? QString() : problem;
}

double Wave_Peak(const QByteArray &bytes, const WaveInfo &info)
{
    const int width = info.bitsPerSample / 8;
    if (width <= 0)
        return 0;
    const qint64 end = std::min<qint64>(info.dataOffset + info.dataBytes, bytes.size());
    double peak = 0;
    for (qint64 at = info.dataOffset; at + width <= end; at += width) {
        double value = 0;
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
        switch (width) {
        case 1: value = (int(p[0]) - 128) / 128.0; break;
        case 2: value = qint16(quint16(p[0] | (p[1] << 8))) / 32768.0; break;
        case 3: value = (qint32(quint32(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8) / 8388608.0; break;
        default: value = qint32(quint32(p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24)) / 2147483648.0; break;
        }
        peak = std::max(peak, std::abs(value));
    }
    return peak;
}

}  // namespace lumi

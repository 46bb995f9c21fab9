/*
 * Parses a RIFF WAVE byte buffer into a WaveInfo giving its PCM format and where its samples lie,
 * and measures the loudest sample. Read_Wave_Info walks the chunks from byte 12. It takes the
 * format from the "fmt " chunk and returns at the first "data" chunk. Every failure goes through
 * Report, which fills the caller's optional problem text and fault kind. Check_Wave and Wave_Fault
 * are thin views of that one parse, and Wave_Peak scans the sample bytes that a WaveInfo from it
 * points to.
 */
#include "Wave.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace lumi {
namespace {

// Reads a little-endian 32-bit value at byte offset at; each caller first makes sure that at + 4
// lies inside bytes.
quint32 U32(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 U16(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// WAVE_FORMAT_EXTENSIBLE, and the bytes every standard sub-format GUID ends
// with after its two-byte format tag.
constexpr quint16 ExtensibleFormat = 0xFFFE;
constexpr char GuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, char(0x80),
                               0x00, 0x00, char(0xAA), 0x00, 0x38, char(0x9B), 0x71};

// Gathers the two optional outputs so that each failure is a single return Fail(kind, text): it
// writes whichever of problem and fault is non-null and yields nullopt.
struct Report {
    QString *problem;
    WaveFault *fault;
    std::optional<WaveInfo> operator()(WaveFault kind, const QString &text) const
    {
        if (problem)
            *problem = text;
        if (fault)
            *fault = kind;
        return std::nullopt;
    }
};

}  // namespace

// Counts whole frames (channels times bytes per sample) in dataBytes and divides by the rate: 800
// bytes of 16-bit mono at 8000 Hz give 400 frames, 0.05 s. A default WaveInfo has a zero frame and
// gives 0 instead of dividing by zero.
double WaveInfo::seconds() const
{
    const qint64 frame = qint64(channels) * (bitsPerSample / 8);
    if (frame <= 0 || sampleRate <= 0)
        return 0;
    return double(dataBytes / frame) / sampleRate;
}

std::optional<WaveInfo> Read_Wave_Info(const QByteArray &bytes, QString *problem, WaveFault *fault)
{
    // Cleared first, so a successful parse reports None even when the caller's variable held an
    // older fault.
    if (fault)
        *fault = WaveFault::None;
    const Report Fail{problem, fault};
    const qint64 size = bytes.size();
    // An empty buffer is NoSound rather than NotWave; anything shorter than the 12-byte RIFF
    // header, or not starting with "RIFF", is NotWave.
    if (size == 0)
        return Fail(WaveFault::NoSound, QStringLiteral("the sound is empty"));
    if (size < 12 || !bytes.startsWith("RIFF"))
        return Fail(WaveFault::NotWave, QStringLiteral("not a RIFF file"));
    if (bytes.mid(8, 4) != "WAVE")
        return Fail(WaveFault::NotWave, QStringLiteral("a RIFF file but not a WAVE sound"));
    // Recorders that stream (or were stopped) leave a placeholder size: 0,
    // 0xFFFFFFFF or a large guess. The sound then ends where the file ends.
    const quint32 declared = U32(bytes, 4);
    // A declared size of 0 means the whole file. Otherwise the 8 header bytes are added and the
    // result is capped at the file, so 0xFFFFFFFF on a 1000-byte file gives riffEnd 1000.
    const qint64 riffEnd = declared == 0 ? size : std::min(qint64(declared) + 8, size);

    WaveInfo info;
    bool haveFormat = false;
    int blockAlign = 0;
    qint64 at = 12;
    // Each pass needs a full 8-byte chunk header (id and size) before riffEnd; a partial header at
    // the end stops the walk.
    while (at + 8 <= riffEnd) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 chunkSize = U32(bytes, at + 4);
        const qint64 body = at + 8;
        // The data chunk is handled before the overrun check below, so a data chunk cut short by
        // the end of the file is still accepted.
        if (id == "data") {
            if (!haveFormat)
                return Fail(WaveFault::Damaged, QStringLiteral("the data chunk comes before the format chunk"));
            // A placeholder or a cut recording: the samples that are there.
            qint64 dataBytes = chunkSize == 0 ? riffEnd - body : std::min(chunkSize, riffEnd - body);
            // Drops a trailing partial frame: 801 bytes of 16-bit mono (blockAlign 2) become 800.
            // blockAlign is at least 1 here because the format chunk already passed the checks
            // below.
            dataBytes -= dataBytes % blockAlign;
            if (dataBytes <= 0)
                return Fail(WaveFault::NoSound, QStringLiteral("the sound holds no samples"));
            info.dataOffset = body;
            info.dataBytes = dataBytes;
            return info;
        }
        // Every chunk other than data must lie wholly inside riffEnd.
        if (body + chunkSize > riffEnd)
            return Fail(WaveFault::Damaged, QStringLiteral("the \"%1\" chunk runs past the end of the file")
                                     .arg(QString::fromLatin1(id).trimmed()));
        if (id == "fmt ") {
            if (chunkSize < 16)
                return Fail(WaveFault::Damaged, QStringLiteral("the format chunk is too short"));
            quint16 format = U16(bytes, body);
            if (format == ExtensibleFormat) {
                // The sub-format's first two bytes carry the real format tag.
                if (chunkSize < 40 || U16(bytes, body + 16) < 22)
                    return Fail(WaveFault::Damaged, QStringLiteral("the extensible format chunk is too short"));
                // A sub-format whose GUID tail differs is refused as NotPcm. One that matches
                // takes its tag from offset 24 and goes through the same PCM test as a plain
                // header.
                if (bytes.mid(body + 26, 14) != QByteArray(GuidTail, sizeof GuidTail))
                    return Fail(WaveFault::NotPcm, QStringLiteral("an extensible wave of an unknown sub-format"));
                format = U16(bytes, body + 24);
            }
            if (format != 1)
                return Fail(WaveFault::NotPcm, QStringLiteral("not PCM sound (format %1)").arg(format));
            info.channels = U16(bytes, body + 2);
            info.sampleRate = int(U32(bytes, body + 4));
            blockAlign = U16(bytes, body + 12);
            info.bitsPerSample = U16(bytes, body + 14);
            if (info.channels < 1 || info.sampleRate < 1)
                return Fail(WaveFault::Damaged, QStringLiteral("no channels or no sample rate"));
            if (info.bitsPerSample != 8 && info.bitsPerSample != 16 && info.bitsPerSample != 24
                && info.bitsPerSample != 32)
                return Fail(WaveFault::NotPcm, QStringLiteral("unsupported sample size (%1 bits)").arg(info.bitsPerSample));
            // blockAlign must be exactly one frame: 2 channels of 16 bits need 4. The trimming of
            // the data relies on this.
            if (blockAlign != info.channels * info.bitsPerSample / 8)
                return Fail(WaveFault::Damaged, QStringLiteral("the block size does not match the channels and sample size"));
            // A later fmt chunk would overwrite these fields; the last one before data wins.
            haveFormat = true;
        }
        // Chunks are padded to an even length: a 15-byte chunk at 12 puts the next header at 12 +
        // 8 + 15 + 1 = 36.
        at = body + chunkSize + (chunkSize & 1);
    }
    // Reached when the walk ends without a data chunk; the text tells whether a format chunk was
    // seen.
    return Fail(WaveFault::Damaged, haveFormat ? QStringLiteral("no data chunk") : QStringLiteral("no format chunk"));
}

QString Check_Wave(const QByteArray &bytes)
{
    QString problem;
    return Read_Wave_Info(bytes, &problem) ? QString() : problem;
}

WaveFault Wave_Fault(const QByteArray &bytes)
{
    WaveFault fault = WaveFault::None;
    Read_Wave_Info(bytes, nullptr, &fault);
    return fault;
}

double Wave_Peak(const QByteArray &bytes, const WaveInfo &info)
{
    // Steps one sample at a time, not one frame, so the samples of every channel count toward the
    // peak.
    const int width = info.bitsPerSample / 8;
    if (width <= 0)
        return 0;
    // Capped at the buffer, so a WaveInfo taken from other bytes cannot read past these.
    const qint64 end = std::min<qint64>(info.dataOffset + info.dataBytes, bytes.size());
    double peak = 0;
    for (qint64 at = info.dataOffset; at + width <= end; at += width) {
        double value = 0;
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
        switch (width) {
        // 8-bit samples are unsigned around 128; the wider ones are signed little-endian.
        case 1: value = (int(p[0]) - 128) / 128.0; break;
        case 2: value = qint16(quint16(p[0] | (p[1] << 8))) / 32768.0; break;
        // The three bytes go into the top of a 32-bit word and are shifted back down, which
        // carries the sign bit; full scale is 2^23.
        case 3: value = (qint32(quint32(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8) / 8388608.0; break;
        default: value = qint32(quint32(p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24)) / 2147483648.0; break;
        }
        peak = std::max(peak, std::abs(value));
    }
    return peak;
}

}  // namespace lumi

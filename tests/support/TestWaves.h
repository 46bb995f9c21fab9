#pragma once
// Wave files in the shapes common recorders and converters write: the plain
// and the extensible format header, and the placeholder sizes of a sound
// written as a stream.

#include <QByteArray>
#include <QtEndian>

namespace lumi::test {

inline QByteArray Le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray Le16(quint16 v)
{
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}

// "fmt " with WAVE_FORMAT_EXTENSIBLE (65534); subFormat is the format tag the
// sub-format GUID carries (1 PCM, 3 floating point).
inline QByteArray Extensible_Format_Chunk(quint16 subFormat, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 align = quint16(channels * bits / 8);
    static const char guidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
    return "fmt " + Le32(40) + Le16(0xFFFE) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align)
           + Le16(bits) + Le16(22) + Le16(bits) + Le32(channels == 1 ? 4 : 3) + Le16(subFormat)
           + QByteArray(guidTail, 14);
}

// The same sound with its format chunk made extensible.
inline QByteArray As_Extensible(const QByteArray &plainWave)
{
    // A plain wave: "RIFF" size "WAVE" "fmt " 16 <16 bytes> then the rest.
    const quint16 channels = qFromLittleEndian<quint16>(plainWave.constData() + 22);
    const quint32 rate = qFromLittleEndian<quint32>(plainWave.constData() + 24);
    const quint16 bits = qFromLittleEndian<quint16>(plainWave.constData() + 34);
    const QByteArray chunks = Extensible_Format_Chunk(1, channels, rate, bits) + plainWave.mid(36);
    return "RIFF" + Le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// The same sound as a streaming writer leaves it: RIFF and data sizes are
// placeholders.
inline QByteArray As_Streamed(const QByteArray &plainWave, quint32 placeholder = 0xFFFFFFFF)
{
    QByteArray wave = plainWave;
    wave.replace(4, 4, Le32(placeholder));
    const qsizetype data = wave.indexOf("data", 12);
    wave.replace(data + 4, 4, Le32(placeholder));
    return wave;
}

}  // namespace lumi::test

#pragma once
// Checks that bytes form a playable PCM wave (RIFF) sound, as every phrase
// sound must: activities and the player get these bytes unchanged. Plain and
// extensible format headers are read; sizes that a streaming recorder left as
// placeholders, or that run past a cut file, end where the file ends.

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumi {

struct WaveInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qint64 dataOffset = 0;  // first byte of the samples
    qint64 dataBytes = 0;
    double seconds() const;
};

// What is wrong with a sound, in the few kinds a student is told of.
enum class WaveFault {
    None,
    NoSound,   // empty, or no samples
    NotWave,   // not a RIFF WAVE file
    Damaged,   // chunks missing, cut short or out of order
    NotPcm,    // another coding, or a sample size the players do not take
};

// The sound's format, or nothing with *problem set to a short description
// for authors ("not a RIFF file", "not PCM sound (format 3)", ...) and
// *fault to its kind.
std::optional<WaveInfo> Read_Wave_Info(const QByteArray &bytes, QString *problem = nullptr,
                                       WaveFault *fault = nullptr);

// The kind of fault of a sound (None for a readable PCM wave sound).
WaveFault Wave_Fault(const QByteArray &bytes);

// "" for a readable PCM wave sound, otherwise what is wrong with it.
QString Check_Wave(const QByteArray &bytes);

// The largest absolute sample value as a fraction of full scale (0 = silence).
double Wave_Peak(const QByteArray &bytes, const WaveInfo &info);

}  // namespace lumi

#pragma once
// Phrases spoken by espeak-ng, for subjects made without recordings: the
// shipped subjects (lumivera-subject) and the word lists the centre makes
// into subjects.

#include <QByteArray>
#include <QString>

namespace lumi {

// The Debian package that holds the speech program.
inline constexpr const char *SpeechPackage = "espeak-ng";

// The espeak-ng voice for the language an edition teaches ("es" for
// kzrspa), or "" for an unknown edition.
QString Voice_For_Edition(const QString &programCode);

enum class SpeechFault {
    None,
    NotStarted,  // no such program (not installed), or it could not be run
    Failed,      // it ran and failed; detail holds what it said
    NoSound,     // it wrote no usable wave; detail says why
};

struct Speech {
    QByteArray wave;  // a PCM wave file when fault is None
    SpeechFault fault = SpeechFault::None;
    QString detail;
};

// The phrase spoken as a wave file, written by espeak (a program name or
// path) with -w into a private temporary folder (its standard output
// carries a placeholder RIFF size).
Speech Speak_Text(const QString &text, const QString &voice, const QString &espeak = QStringLiteral("espeak-ng"));

}  // namespace lumi

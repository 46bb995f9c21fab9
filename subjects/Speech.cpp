/*
 * Maps an edition's target language to an espeak-ng voice and speaks a phrase into a wave file.
 * Speak_Text has espeak-ng write the wave into a temporary folder that goes when the function
 * returns. It then reads the bytes back and checks them with Check_Wave. Each failing step sets
 * the fault and its detail and returns at once.
 */
#include "Speech.h"

#include "Edition.h"
#include "Wave.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace lumi {

// Only five languages have a voice; any other language gives "", as an unknown edition does.
QString Voice_For_Edition(const QString &programCode)
{
    const std::optional<Edition> edition = Find_Edition(programCode);
    if (!edition)
        return QString();
    const QString &language = edition->TargetLanguage;
    if (language == QLatin1String("Spanish"))
        return QStringLiteral("es");
    if (language == QLatin1String("French"))
        return QStringLiteral("fr");
    if (language == QLatin1String("German"))
        return QStringLiteral("de");
    if (language == QLatin1String("Italian"))
        return QStringLiteral("it");
    if (language == QLatin1String("English"))
        return QStringLiteral("en");
    return QString();
}

Speech Speak_Text(const QString &text, const QString &voice, const QString &espeak)
{
    Speech speech;
    // QTemporaryDir removes the folder, and the wave in it, when it goes out of scope, so the
    // bytes must be read before returning.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        speech.fault = SpeechFault::NoSound;
        speech.detail = folder.errorString();
        return speech;
    }
    const QString wave = folder.filePath(QStringLiteral("phrase.wav"));
    QProcess process;
    // "--" keeps a phrase that starts with "-" from being read as an option.
    process.start(espeak, {QStringLiteral("-v"), voice, QStringLiteral("-b"), QStringLiteral("1"), QStringLiteral("-w"),
                           wave, QStringLiteral("--"), text});
    // Thirty seconds to start, then two minutes to finish.
    if (!process.waitForStarted(30000)) {
        speech.fault = SpeechFault::NotStarted;
        speech.detail = process.errorString();
        return speech;
    }
    // A timeout, a crash or a non-zero exit code all count as Failed, with the program's error
    // output as the detail.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        speech.fault = SpeechFault::Failed;
        speech.detail = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return speech;
    }
    QFile file(wave);
    if (!file.open(QIODevice::ReadOnly)) {
        speech.fault = SpeechFault::NoSound;
        speech.detail = file.errorString();
        return speech;
    }
    speech.wave = file.readAll();
    const QString problem = Check_Wave(speech.wave);
    if (!problem.isEmpty()) {
        speech.fault = SpeechFault::NoSound;
        speech.detail = problem;
        // The bytes are dropped so that a result with a fault never carries a wave.
        speech.wave.clear();
    }
    return speech;
}

}  // namespace lumi

#pragma once
// Building subject files and virtual folder files from their readable text
// sources. The files themselves are written through the subjects library, so
// the tool and the centre share one idea of the format.
//
// Subject source: one phrase a line, "phrase|translation|translation2", with
// an optional fourth field naming a recorded wave file (relative to the
// source's folder); phrases without one are spoken by espeak-ng. Lines
// starting with "#" and blank lines are ignored. Phrases are numbered 1 to N
// in line order. Texts are stored in composed Unicode form (NFC); the same
// phrase twice in one source is refused.
//
// Virtual source: "[Subject name]" starts a virtual subject; each following
// line "File.spa|N" adds a copy of phrase N of that installed subject.

#include "Speech.h"
#include "UserFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace lumi::authoring {

class SourceError : public std::runtime_error {
public:
    explicit SourceError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct SourcePhrase {
    int line = 0;
    QString phrase;
    QString translation;
    QString translation2;
    QString wavePath;  // absolute; "" to speak the phrase
};

struct VirtualSourcePhrase {
    int line = 0;
    QString fileName;
    qint64 number = 0;
};

struct VirtualSourceSubject {
    int line = 0;
    QString name;
    QList<VirtualSourcePhrase> phrases;
};

// Throw SourceError naming the line of the first problem.
QList<SourcePhrase> Parse_Subject_Source(const QString &text, const QString &folder);
QList<VirtualSourceSubject> Parse_Virtual_Source(const QString &text);

// The phrase spoken as a wave file, written by espeak-ng with -w (its
// standard output carries a placeholder RIFF size). Throws SourceError.
QByteArray Speak(const QString &text, const QString &voice, const QString &espeak);

struct BuildOptions {
    QString programCode;
    QString voice;
    QString espeak = QStringLiteral("espeak-ng");
};

// Builds a subject file from a source. *inputs gets every file read (the
// source and its recorded sounds) for the build's dependency list.
void Build_Subject(const QString &sourcePath, const QString &outPath, const BuildOptions &options,
                   QStringList *inputs = nullptr);
// Builds a virtual folder file from a source, copying the phrase texts from
// the installed subjects in installedFolder. *inputs as above.
void Build_Virtual(const QString &sourcePath, const QString &outPath, const QString &templatePath,
                   const QString &installedFolder, QStringList *inputs = nullptr);

// An output file of the tool (UserFiles.h): begun against the files read,
// and put in place; a refusal throws SourceError saying why.
void Begin(OutputFile &out, const QStringList &inputs);
void Finish(OutputFile &out);

// "target: input input" with blanks escaped, for the build's dependencies.
QString Depfile_Text(const QString &target, const QStringList &inputs);

}  // namespace lumi::authoring

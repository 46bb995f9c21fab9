/*
 * Turns the readable text sources of subjects and virtual folders into files. Build_Subject parses
 * the source with Parse_Subject_Source, reads each named wave file or speaks the phrase through
 * Speak, and writes the store into the new path of an OutputFile. Build_Virtual parses with
 * Parse_Virtual_Source and reads every referenced installed phrase before any output exists, then
 * copies the template bytes and adds subjects and phrases. Both collect the files they read in
 * *inputs, which Begin checks the output against and Depfile_Text turns into a dependency line.
 * Failures surface as SourceError, prefixed with the source path and line or with the output path.
 */
#include "Authoring.h"

#include "Edition.h"
#include "Folders.h"
#include "Speech.h"
#include "Store.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "UserFiles.h"
#include "VirtualFile.h"
#include "Wave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace lumi::authoring {
namespace {

// Strips a leading byte order mark and turns CRLF and lone CR into LF before splitting, so
// numbering is the same for any line-ending convention. CRLF must be replaced first: replacing
// lone CR first would turn "\r\n" into "\n\n" and add an empty line, shifting every later line
// number. Example: "a\r\nb\rc" gives ["a", "b", "c"]; a trailing newline gives a final empty
// string, which Is_Skipped drops.
QStringList Source_Lines(const QString &text)
{
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return body.split(QLatin1Char('\n'));
}

// A line is skipped only when it is blank or its first non-blank character is '#'; a '#' later in
// the line is kept as text.
bool Is_Skipped(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'));
}

[[noreturn]] void Fail_At(int line, const QString &message)
{
    throw SourceError(QStringLiteral("line %1: %2").arg(line).arg(message));
}

// Accepts only a bare name with no separator of either kind and not "." or "..". This way,
// appending it to the installed folder names an entry directly in that folder.
bool Is_Plain_File_Name(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

// The file's bytes are decoded as UTF-8. A failed open becomes a SourceError of the form "path:
// reason".
QString Read_Source(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SourceError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Same as Read_Source, but the bytes are kept raw; it is used for recorded wave files.
QByteArray Read_Bytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SourceError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Why an output was refused, for a content author.
QString Refusal(const OutputFile &out)
{
    const QString path = QDir::toNativeSeparators(out.path());
    // None and System both break out to the final return, which reports the system error text.
    switch (out.refusal()) {
    case OutputRefusal::None: break;
    case OutputRefusal::Link: return QStringLiteral("%1 is a symbolic link; nothing is written through a link").arg(path);
    case OutputRefusal::NotRegular: return QStringLiteral("%1 is not a regular file").arg(path);
    case OutputRefusal::OtherOwner: return QStringLiteral("%1 belongs to another user and is not replaced").arg(path);
    case OutputRefusal::Input: return QStringLiteral("%1 is also one of the files read, so it is not written").arg(path);
    case OutputRefusal::System: break;
    }
    return QStringLiteral("cannot write %1: %2").arg(path, out.systemError());
}

}  // namespace

// The files read are passed so that OutputFile can refuse an output that is also one of them (the
// Input refusal). Any refusal throws with the text from Refusal.
void Begin(OutputFile &out, const QStringList &inputs)
{
    if (!out.Begin(inputs))
        throw SourceError(Refusal(out));
}

// Puts the output in place; a failed build leaves no half-made file under
// the target's name.
void Finish(OutputFile &out)
{
    if (!out.Finish())
        throw SourceError(Refusal(out));
}

// Lines are checked in order and the first problem throws. The duplicate check scans all earlier
// phrases, so its cost grows with the square of the count, which MaxSubjectPhrases bounds.
QList<SourcePhrase> Parse_Subject_Source(const QString &text, const QString &folder)
{
    QList<SourcePhrase> phrases;
    const QStringList lines = Source_Lines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The number counts skipped lines too, so errors and SourcePhrase::line point at the line
        // as an editor shows it.
        const int number = int(i + 1);
        if (Is_Skipped(lines[i]))
            continue;
        // Fields are split without trimming. "a|b|" has three fields and an empty translation2,
        // which is allowed. "a|b" has two fields and is refused.
        const QStringList fields = lines[i].split(QLatin1Char('|'));
        if (fields.size() < 3 || fields.size() > 4)
            Fail_At(number, QStringLiteral("expected \"phrase|translation|translation2\" and an optional wave file, "
                                           "found %1 field(s)")
                                .arg(fields.size()));
        SourcePhrase phrase;
        phrase.line = number;
        // Composed form: an accent typed as a separate mark (as some systems
        // save text) would otherwise make the same word compare and sort
        // differently in the activities.
        phrase.phrase = fields[0].trimmed().normalized(QString::NormalizationForm_C);
        phrase.translation = fields[1].trimmed().normalized(QString::NormalizationForm_C);
        phrase.translation2 = fields[2].trimmed().normalized(QString::NormalizationForm_C);
        if (phrase.phrase.isEmpty())
            Fail_At(number, QStringLiteral("the phrase is empty"));
        // Phrases are compared after trimming and NFC, so the same word typed with a separate
        // accent mark still counts as a duplicate.
        for (const SourcePhrase &earlier : std::as_const(phrases)) {
            if (earlier.phrase == phrase.phrase)
                Fail_At(number, QStringLiteral("the phrase \"%1\" is already on line %2").arg(phrase.phrase).arg(earlier.line));
        }
        // Only the translation is required here; translation2 may be empty.
        if (phrase.translation.isEmpty())
            Fail_At(number, QStringLiteral("the translation is empty"));
        // The wave file field is not checked for '*'; only the three texts are.
        for (const QString &field : {phrase.phrase, phrase.translation, phrase.translation2}) {
            if (field.contains(QLatin1Char('*')))
                Fail_At(number, QStringLiteral("\"*\" is not allowed in a text (tags use it to separate fields)"));
        }
        if (fields.size() == 4) {
            const QString wave = fields[3].trimmed();
            if (wave.isEmpty())
                Fail_At(number, QStringLiteral("the fourth field names no wave file"));
            // A relative name resolves against the source's folder, and an absolute one is kept.
            // cleanPath then folds "." and "..", so folder /src with "rec/../a.wav" gives
            // /src/a.wav.
            phrase.wavePath = QDir::cleanPath(QDir(folder).absoluteFilePath(wave));
        }
        phrases.append(phrase);
        // The limit is checked after appending, so the error names the first line over the limit.
        if (phrases.size() > MaxSubjectPhrases)
            Fail_At(number, QStringLiteral("more than %1 phrases; a subject holds at most %1").arg(MaxSubjectPhrases));
    }
    // A source of only comments and blanks is refused. This error carries no line number.
    if (phrases.isEmpty())
        throw SourceError(QStringLiteral("the source holds no phrases"));
    return phrases;
}

QList<VirtualSourceSubject> Parse_Virtual_Source(const QString &text)
{
    QList<VirtualSourceSubject> subjects;
    const QStringList lines = Source_Lines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        if (Is_Skipped(lines[i]))
            continue;
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                Fail_At(number, QStringLiteral("a subject line is \"[Subject name]\""));
            // The brackets are dropped and the name is trimmed, so "[ Animals ]" gives "Animals".
            // "[]" gives an empty name and is refused.
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name.isEmpty())
                Fail_At(number, QStringLiteral("the subject has no name"));
            // Subject names are not checked for repeats, and a subject with no phrase lines is
            // kept. Unlike the subject source, a source with no subjects at all parses to an empty
            // list.
            subjects.append({number, name, {}});
            continue;
        }
        if (subjects.isEmpty())
            Fail_At(number, QStringLiteral("a phrase line before the first \"[Subject name]\""));
        const QStringList fields = line.split(QLatin1Char('|'));
        bool ok = false;
        // The number is only parsed when there are exactly two fields; otherwise ok stays false.
        // "Birds.spa| 7 " gives 7, while "Birds.spa|0" or "Birds.spa|x" is refused.
        const qint64 phraseNumber = fields.size() == 2 ? fields[1].trimmed().toLongLong(&ok) : 0;
        if (fields.size() != 2 || !ok || phraseNumber < 1)
            Fail_At(number, QStringLiteral("expected \"File.spa|phrase number\""));
        const QString fileName = fields[0].trimmed();
        if (!Is_Plain_File_Name(fileName))
            Fail_At(number, QStringLiteral("\"%1\" is not a subject file name").arg(fileName));
        // The same file and number may be listed more than once, and each listing makes its own
        // copy.
        subjects.last().phrases.append({number, fileName, phraseNumber});
        if (subjects.last().phrases.size() > MaxSubjectPhrases)
            Fail_At(number, QStringLiteral("more than %1 phrases in \"%2\"").arg(MaxSubjectPhrases).arg(subjects.last().name));
    }
    return subjects;
}

QByteArray Speak(const QString &text, const QString &voice, const QString &espeak)
{
    const Speech speech = Speak_Text(text, voice, espeak);
    switch (speech.fault) {
    case SpeechFault::None: return speech.wave;
    case SpeechFault::NotStarted:
        throw SourceError(QStringLiteral("%1 could not be started (%2); install espeak-ng or give the phrase a "
                                         "recorded wave file")
                              .arg(espeak, speech.detail));
    case SpeechFault::Failed: throw SourceError(QStringLiteral("%1 failed for \"%2\": %3").arg(espeak, text, speech.detail));
    // NoSound breaks out to the final throw, as would any value the switch does not name.
    case SpeechFault::NoSound: break;
    }
    throw SourceError(QStringLiteral("%1 wrote no usable sound for \"%2\": %3").arg(espeak, text, speech.detail));
}

void Build_Subject(const QString &sourcePath, const QString &outPath, const BuildOptions &options, QStringList *inputs)
{
    QStringList read;
    // When the caller wants no dependency list, the files read are collected in a local list that
    // is dropped on return.
    if (!inputs)
        inputs = &read;
    const QString folder = QFileInfo(sourcePath).absolutePath();
    QList<SourcePhrase> source;
    try {
        source = Parse_Subject_Source(Read_Source(sourcePath), folder);
    } catch (const SourceError &error) {
        throw SourceError(sourcePath + QStringLiteral(": ") + error.message());
    }
    inputs->append(QFileInfo(sourcePath).absoluteFilePath());
    QList<Phrase> phrases;
    for (const SourcePhrase &line : source) {
        Phrase phrase;
        // Numbers run 1..N over the parsed phrases in line order, independent of skipped lines.
        phrase.number = phrases.size() + 1;
        phrase.phrase = line.phrase;
        phrase.translation = line.translation;
        phrase.translation2 = line.translation2;
        const QString where = QStringLiteral("%1: line %2: ").arg(sourcePath).arg(line.line);
        try {
            if (!line.wavePath.isEmpty()) {
                inputs->append(line.wavePath);
                phrase.sound = Read_Bytes(line.wavePath);
                // Check_Wave reports a problem as a non-empty string; an empty string means the
                // wave is usable.
                const QString problem = Check_Wave(phrase.sound);
                if (!problem.isEmpty())
                    throw SourceError(QStringLiteral("%1 is not a usable wave file: %2").arg(line.wavePath, problem));
            } else {
                // Only the phrase text is spoken, never the translations, using the voice and
                // program from options.
                phrase.sound = Speak(line.phrase, options.voice, options.espeak);
            }
        } catch (const SourceError &error) {
            throw SourceError(where + error.message());
        }
        phrases.append(phrase);
    }
    // Every sound is gathered before the output is begun, so a failing phrase stops the build
    // before anything is written.
    OutputFile out(outPath);
    Begin(out, *inputs);
    // The handle is closed so that Write_Subject_Store writes the new path itself. Finish then
    // puts it under the target name.
    out.file().close();
    try {
        Write_Subject_Store(out.newPath(), options.programCode, phrases);
    } catch (const store::StoreError &error) {
        throw SourceError(QStringLiteral("%1: %2").arg(outPath, error.message()));
    }
    Finish(out);
}

void Build_Virtual(const QString &sourcePath, const QString &outPath, const QString &templatePath,
                   const QString &installedFolder, QStringList *inputs)
{
    QStringList read;
    if (!inputs)
        inputs = &read;
    QList<VirtualSourceSubject> subjects;
    try {
        subjects = Parse_Virtual_Source(Read_Source(sourcePath));
    } catch (const SourceError &error) {
        throw SourceError(sourcePath + QStringLiteral(": ") + error.message());
    }
    inputs->append(QFileInfo(sourcePath).absoluteFilePath());

    // Read every source phrase first: nothing is written for a source that
    // names a missing phrase.
    const QString installed = With_Separator(installedFolder);
    // copies[s][p] is the phrase read for subjects[s].phrases[p]; the write loop below relies on
    // these matching indices.
    QList<QList<Phrase>> copies;
    for (const VirtualSourceSubject &subject : subjects) {
        QList<Phrase> phrases;
        for (const VirtualSourcePhrase &line : subject.phrases) {
            const QString where = QStringLiteral("%1: line %2: ").arg(sourcePath).arg(line.line);
            // The same installed file named on several lines appears only once in inputs.
            const QString path = installed + line.fileName;
            if (!inputs->contains(path))
                inputs->append(path);
            std::optional<Phrase> phrase;
            try {
                // Only the texts are read (WithSound::No). A missing phrase comes back as an empty
                // optional, and store failures become SourceError with the line prefix.
                phrase = Read_Phrase(path, line.number, WithSound::No);
            } catch (const store::StoreError &error) {
                throw SourceError(where + QStringLiteral("%1: %2").arg(line.fileName, error.message()));
            }
            if (!phrase)
                throw SourceError(where + QStringLiteral("%1 has no phrase %2").arg(line.fileName).arg(line.number));
            // A line break in any of the three texts is refused, since each text must fit on one
            // line of the study hand-off.
            for (const QString &text : {phrase->phrase, phrase->translation, phrase->translation2}) {
                if (Has_Line_Break(text))
                    throw SourceError(where + QStringLiteral("phrase %1 of %2 holds a line break; the study hand-off "
                                                             "holds one text a line")
                                                  .arg(line.number)
                                                  .arg(line.fileName));
            }
            phrases.append(*phrase);
        }
        copies.append(phrases);
    }

    QFile templateFile;
    if (!Open_Regular_File(templatePath, templateFile, nullptr))
        throw SourceError(QStringLiteral("cannot read the template %1").arg(templatePath));
    const QByteArray empty = templateFile.readAll();
    OutputFile out(outPath);
    // The template is checked against the output like the other inputs, but it is not added to
    // *inputs, so the dependency list does not name it.
    Begin(out, *inputs + QStringList{templatePath});
    // The template's bytes form the starting content of the new file; the subjects and phrases are
    // added to that copy.
    if (out.file().write(empty) != empty.size())
        throw SourceError(QStringLiteral("cannot write %1: %2").arg(outPath, out.file().errorString()));
    out.file().close();
    try {
        for (qsizetype s = 0; s < subjects.size(); ++s) {
            // Each subject is added first, and the key it returns ties its phrases to it.
            const qint64 key = Add_Virtual_Subject(out.newPath(), subjects[s].name);
            for (qsizetype p = 0; p < copies[s].size(); ++p)
                Add_Virtual_Phrase(out.newPath(), key, subjects[s].phrases[p].fileName, copies[s][p]);
        }
    } catch (const store::StoreError &error) {
        throw SourceError(QStringLiteral("%1: %2").arg(outPath, error.message()));
    }
    Finish(out);
}

QString Depfile_Text(const QString &target, const QStringList &inputs)
{
    auto escape = [](QString path) {
        path.replace(QLatin1Char(' '), QStringLiteral("\\ "));
        path.replace(QLatin1Char('#'), QStringLiteral("\\#"));
        path.replace(QLatin1Char('$'), QStringLiteral("$$"));
        return path;
    };
    QString text = escape(target) + QLatin1Char(':');
    for (const QString &input : inputs)
        text += QLatin1Char(' ') + escape(input);
    return text + QLatin1Char('\n');
}

}  // namespace lumi::authoring

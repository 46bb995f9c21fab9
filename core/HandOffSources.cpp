/*
 * Writes and reads the phrase-sources file kept beside a study hand-off. Phrase_Sources_Path
 * derives its name, Phrase_Sources_Text builds its bytes, and Read_Phrase_Sources checks size,
 * encoding, line count and header before parsing each phrase line. Unknown or unnameable sources
 * are written as "0" and a tab alone, and read back as an empty PhraseSource.
 */
#include "HandOffSources.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QStringDecoder>

namespace lumi {

// Hashes the same fields the defaulted operator== compares, so equal sources hash alike.
size_t qHash(const PhraseSource &source, size_t seed)
{
    return qHashMulti(seed, source.file, source.number);
}

QString Phrase_Sources_Path(const QString &handOffPath)
{
    QString path = handOffPath;
    // Only a final .txt, in any letter case, is replaced: "run.TXT" gives "run.src", while
    // "run.dat" gives "run.dat.src".
    if (path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        path.chop(4);
    return path + QStringLiteral(".src");
}

QByteArray Phrase_Sources_Text(const QString &runNumber, const QList<PhraseSource> &sources)
{
    QByteArray bytes = runNumber.toUtf8() + "\r\n" + QByteArray::number(sources.size()) + "\r\n";
    for (const PhraseSource &source : sources) {
        // A name that would break its line cannot be told: the phrase is
        // then recorded under no identity rather than a wrong one.
        const bool nameable = source.isKnown() && !source.file.contains(QLatin1Char('\n'))
                              && !source.file.contains(QLatin1Char('\r'));
        if (nameable)
            bytes += QByteArray::number(source.number) + '\t' + source.file.toUtf8() + "\r\n";
        else
            bytes += "0\t\r\n";
    }
    return bytes;
}

std::optional<QList<PhraseSource>> Read_Phrase_Sources(const QString &handOffPath, const QString &runNumber,
                                                       int count, QString *problem)
{
    const auto fail = [problem](const QString &why) -> std::optional<QList<PhraseSource>> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const QString path = Phrase_Sources_Path(handOffPath);
    const QFileInfo info(path);
    // A missing file sets *problem to an empty text, which tells it apart from a faulty one.
    if (!info.exists())
        return fail(QString());
    if (!info.isFile())
        return fail(path + QStringLiteral(": not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(path + QStringLiteral(": ") + file.errorString());
    // Reading one byte past the limit tells an oversized file apart without reading it whole.
    const QByteArray bytes = file.read(MaxPhraseSourcesBytes + 1);
    if (bytes.size() > MaxPhraseSourcesBytes)
        return fail(path + QStringLiteral(": larger than %1 bytes").arg(MaxPhraseSourcesBytes));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return fail(path + QStringLiteral(": not UTF-8 text"));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Text ending in CR LF leaves an empty last piece, which is dropped next; without it, the last
    // line may have been cut short.
    if (lines.isEmpty() || !lines.last().isEmpty())
        return fail(path + QStringLiteral(": not ended by a line break"));
    lines.removeLast();
    if (lines.size() != count + 2)
        return fail(path + QStringLiteral(": %1 lines, %2 expected").arg(lines.size()).arg(count + 2));
    if (lines[0] != runNumber || lines[1] != QString::number(count))
        return fail(path + QStringLiteral(": belongs to another run"));
    QList<PhraseSource> sources;
    for (int k = 0; k < count; ++k) {
        const QString &line = lines[k + 2];
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool isNumber = false;
        // No tab, or a tab at the start, leaves isNumber false; the round-trip check then refuses
        // forms like "007" or "+7".
        const qint64 number = tab > 0 ? line.left(tab).toLongLong(&isNumber) : 0;
        if (!isNumber || number < 0 || line.left(tab) != QString::number(number))
            return fail(path + QStringLiteral(": line %1 is damaged").arg(k + 3));
        PhraseSource source{line.mid(tab + 1), number};
        // A zero number or an empty name becomes the default source.
        if (!source.isKnown())
            source = PhraseSource{};
        sources.append(source);
    }
    return sources;
}

}  // namespace lumi

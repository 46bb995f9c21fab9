#include "HandOff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>

#include <algorithm>

namespace lumi::activity
{
namespace
{

Q_LOGGING_CATEGORY(handOffLog, "lumivera.handoff")

// The limits the centre keeps to (HandOffLimits.h): a larger file is not one
// of its runs and is not read into memory. Ten sounds of the largest size
// are the most a run holds.
static_assert(MaxPhrases * MaxPhraseSoundBytes <= MaxRunSoundBytes);

// Plain character checks where an expression would do: compiling one cost
// an activity's start more than the rest of the hand-off's reading.
bool Is_Ascii_Digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool Is_Ascii_Letter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString Decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        // A writer using a single-byte code page: every byte is a character.
        text = QString::fromLatin1(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList Split_Lines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // The last line ends with a line break too; that is not another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

class Reader
{
public:
    Reader(const QString &path, Language fallback, QString *error) : m_path(path), m_language(fallback), m_error(error)
    {
    }

    void setLanguage(Language language) { m_language = language; }

    // One pass over the placeholders, so a "%2" inside a path stays as it is.
    std::nullopt_t fail(Text text, const QString &a = QString(), const QString &b = QString(),
                        const QString &c = QString())
    {
        const QString file = QDir::toNativeSeparators(m_path);
        const QString pattern = Tr(text, m_language);
        QString message;
        if (b.isNull() && a.isNull())
            message = pattern.arg(file);
        else if (b.isNull())
            message = pattern.arg(file, a);
        else if (c.isNull())
            message = pattern.arg(file, a, b);
        else
            message = pattern.arg(file, a, b, c);
        *m_error = message + QStringLiteral("\n\n") + Tr(Text::HandOffAdvice, m_language);
        return std::nullopt;
    }

private:
    QString m_path;
    Language m_language;
    QString *m_error;
};

bool Unquote(const QString &line, QString *text)
{
    if (line.size() < 2 || !line.startsWith(QLatin1Char('"')) || !line.endsWith(QLatin1Char('"')))
        return false;
    *text = line.mid(1, line.size() - 2);
    return true;
}

} // namespace

QString Hand_Off_Path(const QString &argument)
{
    if (QFileInfo(argument).isAbsolute())
        return QDir::cleanPath(argument);
    return QDir::cleanPath(QDir(QDir::tempPath()).filePath(argument));
}

std::optional<HandOff> Read_Hand_Off(const QString &argument, QString *error, Language fallback)
{
    if (argument.trimmed().isEmpty()) {
        *error = Tr(Text::NoHandOffArgument, fallback) + QStringLiteral("\n\n") + Tr(Text::HandOffAdvice, fallback);
        return std::nullopt;
    }
    const QString path = Hand_Off_Path(argument);
    Reader reader(path, fallback, error);

    const QFileInfo info(path);
    if (!info.exists())
        return reader.fail(Text::HandOffMissing);
    QFile file(path);
    // A pipe would keep the reader waiting, a folder cannot be read.
    if (!info.isFile())
        return reader.fail(Text::HandOffNotAFile);
    const QString tooLarge = QString::number(MaxHandOffBytes / 1024);
    if (info.size() > MaxHandOffBytes)
        return reader.fail(Text::HandOffTooLarge, tooLarge);
    if (!file.open(QIODevice::ReadOnly))
        return reader.fail(Text::HandOffUnreadable, file.errorString());
    // The file may have grown since it was measured: never more than the
    // limit is read.
    const QByteArray bytes = file.read(MaxHandOffBytes + 1);
    file.close();
    if (bytes.size() > MaxHandOffBytes)
        return reader.fail(Text::HandOffTooLarge, tooLarge);
    const QStringList lines = Split_Lines(Decode(bytes));

    HandOff handOff;
    handOff.path = path;
    if (lines.size() >= 4) {
        handOff.nativeLanguage = lines[3].trimmed();
        reader.setLanguage(handOff.language());
    }
    if (lines.size() < HeaderLines)
        return reader.fail(Text::HandOffTooFewLines, QString::number(lines.size()),
                           QStringLiteral("%1 + 4n").arg(HeaderLines));

    handOff.processNumber = lines[0].trimmed();
    handOff.programCode = lines[1].trimmed();
    handOff.productTitle = lines[2].trimmed();
    handOff.targetLanguage = lines[4].trimmed();
    handOff.userName = lines[5];
    handOff.subject = lines[6];
    handOff.userStorePath = lines[8].trimmed();
    handOff.line15 = lines[14];

    // The code names the settings key the store password is read from, so it
    // may hold nothing that could lead elsewhere.
    const QString &code = handOff.programCode;
    if (code.isEmpty() || code.size() > 32
        || !std::all_of(code.begin(), code.end(), [](QChar c) { return Is_Ascii_Digit(c) || Is_Ascii_Letter(c) || c == u'_'; }))
        return reader.fail(Text::HandOffBadCode);
    if (handOff.userName.trimmed().isEmpty())
        return reader.fail(Text::HandOffNoUser);

    const QString countText = lines[7].trimmed();
    bool isNumber = false;
    const int count = countText.toInt(&isNumber);
    const bool onlyDigits = !countText.isEmpty() && std::all_of(countText.begin(), countText.end(), Is_Ascii_Digit);
    if (!isNumber || !onlyDigits || count < 1 || count > MaxPhrases)
        return reader.fail(Text::HandOffBadCount, lines[7]);
    if (handOff.userStorePath.isEmpty())
        return reader.fail(Text::HandOffNoStore);

    const int needed = HeaderLines + 4 * count;
    if (lines.size() < needed)
        return reader.fail(Text::HandOffTooFewLines, QString::number(lines.size()), QString::number(needed));

    const QDir handOffFolder = info.absoluteDir();
    for (int k = 0; k < count; ++k) {
        const int first = HeaderLines + 4 * k; // 0-based index of the phrase line
        QString fields[4];
        for (int f = 0; f < 4; ++f) {
            if (!Unquote(lines[first + f], &fields[f]))
                return reader.fail(Text::HandOffNotQuoted, QString::number(first + f + 1));
        }
        StudyPhrase phrase{fields[0], fields[1], fields[2], fields[3], {}};
        const QString soundPath = QDir::cleanPath(handOffFolder.absoluteFilePath(phrase.soundPath));
        const QFileInfo soundInfo(soundPath);
        QFile sound(soundPath);
        const QString shownSound = QDir::toNativeSeparators(soundPath);
        const QString number = QString::number(k + 1);
        const QString soundLimit = QString::number(MaxPhraseSoundBytes >> 20);
        if (phrase.soundPath.isEmpty() || !soundInfo.isFile() || !sound.open(QIODevice::ReadOnly))
            return reader.fail(Text::HandOffSoundMissing, shownSound, number);
        if (soundInfo.size() > MaxPhraseSoundBytes)
            return reader.fail(Text::HandOffSoundTooLarge, shownSound, number, soundLimit);
        phrase.sound = sound.read(MaxPhraseSoundBytes + 1);
        if (phrase.sound.size() > MaxPhraseSoundBytes)
            return reader.fail(Text::HandOffSoundTooLarge, shownSound, number, soundLimit);
        handOff.phrases.append(phrase);
    }
    // Without its sources the run is played as any other; only the
    // phrases' own results are not recorded.
    QString problem;
    if (const auto sources = Read_Phrase_Sources(path, handOff.processNumber, count, &problem))
        handOff.sources = *sources;
    else if (!problem.isEmpty())
        qCWarning(handOffLog, "the phrases' sources are not used: %s", qPrintable(problem));
    return handOff;
}

} // namespace lumi::activity

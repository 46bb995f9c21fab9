/*
 * Turns the bytes of a word list saved by a spreadsheet into rows and problem texts, and then into
 * a spoken subject file. Read_Word_List decodes the bytes (Decode) and picks the separator from
 * the first non-blank line (Separator). It then splits the text into records with spreadsheet
 * quoting (Records) and checks each one, naming each problem by the line where its row starts.
 * Make_Word_List_Subject reads the file and runs that check together with the title check. Only
 * when both are clean does it speak every phrase and write the subject into the folder for added
 * subjects.
 */
#include "WordList.h"

#include "Captions.h"
#include "Globals.h"
#include "Speech.h"
#include "Store.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace lumi {
namespace {

// A word list of ten rows is a few kilobytes; anything this large is not one.
constexpr qint64 MaxWordListBytes = qint64(1) << 20;

// The text of the file, or nothing when it is neither UTF-8 nor UTF-16 with
// its byte-order mark.
std::optional<QString> Decode(const QByteArray &bytes)
{
    // With no byte-order mark the bytes are taken as UTF-8.
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        skip = 2;
    } else if (bytes.contains('\0')) {
        return std::nullopt;  // UTF-16 without its mark
    }
    // Decodes the whole buffer in one stateless pass; any sequence that is not valid in the chosen
    // encoding sets hasError, and the text is then refused.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes).sliced(skip));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// One logical row. line is where it starts, so a quoted line break still leaves the lines of later
// records counted correctly.
struct Record {
    int line = 0;
    QStringList cells;
    bool lineBreak = false;  // a quoted cell holds a line break
    bool unclosed = false;   // a quoted cell runs to the end of the file
};

bool Is_Line_End(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The separator of the first line that is not blank: a tab when it holds
// one; otherwise the one of ";" and "," (outside quotes) that gives three
// columns, ";" when it is the only one there (as spreadsheets save for
// languages that write decimals with a comma), else ",".
QChar Separator(const QString &text)
{
    // Carriage returns become line feeds, so files with CR, LF or CRLF endings split the same way.
    for (const QString &line : QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        if (line.contains(QLatin1Char('\t')))
            return QLatin1Char('\t');
        int commas = 0, semicolons = 0;
        bool quoted = false;
        for (QChar c : line) {
            // Toggling on quotes makes "a,b";c;d count two semicolons and no commas.
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted && c == QLatin1Char(','))
                ++commas;
            else if (!quoted && c == QLatin1Char(';'))
                ++semicolons;
        }
        // Two semicolons mean three ';' columns, and semicolons with no comma also choose ';'. So
        // "uno;one,single;un" gives ';', while "a,b;c" (one of each) gives ','.
        if (semicolons == 2 || (semicolons > 0 && commas == 0))
            return QLatin1Char(';');
        return QLatin1Char(',');
    }
    // Text with no non-blank line falls back to ','; it yields only blank records anyway.
    return QLatin1Char(',');
}

// The records of the text, quotes as spreadsheets write them: a cell that
// starts with '"' runs to the next lone '"', and '""' inside is one '"'.
QList<Record> Records(const QString &text, QChar separator)
{
    QList<Record> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    // Consumes a CR LF pair as one line end and counts the line, so record.line stays a true line
    // of the file.
    const auto skipLineEnd = [&] {
        if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;
        ++line;
    };
    while (i < n) {
        Record record;
        record.line = line;
        QString cell;
        bool inQuotes = false;
        bool wasQuoted = false;
        bool ended = false;
        while (i < n && !ended) {
            const QChar c = text[i];
            if (inQuotes) {
                if (c == QLatin1Char('"')) {
                    // Inside quotes a doubled quote is one literal quote and a single one closes
                    // the quoted part; characters after it, up to the separator, are added to the
                    // cell.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        cell += c;
                        i += 2;
                    } else {
                        inQuotes = false;
                        ++i;
                    }
                } else if (Is_Line_End(c)) {
                    record.lineBreak = true;
                    cell += QLatin1Char(' ');
                    skipLineEnd();
                } else {
                    cell += c;
                    ++i;
                }
            } else if (c == QLatin1Char('"') && !wasQuoted && cell.trimmed().isEmpty()) {
                inQuotes = true;
                wasQuoted = true;
                cell.clear();
                ++i;
            } else if (c == separator) {
                record.cells << cell;
                cell.clear();
                wasQuoted = false;
                ++i;
            } else if (Is_Line_End(c)) {
                skipLineEnd();
                ended = true;
            } else {
                cell += c;
                ++i;
            }
        }
        // The last cell is added even when it is empty, so "a,b," gives three cells and a blank
        // line gives one empty cell.
        record.cells << cell;
        // Still inside quotes at the end of the text means the opening quote was never closed.
        record.unclosed = inQuotes;
        records << record;
    }
    return records;
}

bool Is_Blank(const Record &record)
{
    for (const QString &cell : record.cells) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

}  // namespace

WordList Read_Word_List(const QByteArray &bytes, bool header)
{
    WordList list;
    const std::optional<QString> text = Decode(bytes);
    if (!text) {
        // Bytes that cannot be decoded give one problem and no rows.
        list.problems << Caption(470);
        return list;
    }
    // When a header is asked for, it is the first non-blank record, whatever it holds; it is not
    // checked.
    bool headerSkipped = !header;
    int good = 0;
    for (Record &record : Records(*text, Separator(*text))) {
        if (Is_Blank(record))
            continue;
        if (!headerSkipped) {
            headerSkipped = true;
            continue;
        }
        const int line = record.line;
        QStringList problems;
        // Spreadsheets write empty cells after the last column.
        while (record.cells.size() > 3 && record.cells.last().trimmed().isEmpty())
            record.cells.removeLast();
        // Trimming and NFC come before the checks, so the length, empty-cell and duplicate tests
        // see composed text: an "é" written as e plus a combining accent matches a precomposed
        // "é".
        for (QString &cell : record.cells)
            cell = cell.trimmed().normalized(QString::NormalizationForm_C);
        // The rest of the file is one cell: nothing more to say of it.
        if (record.unclosed) {
            // An unclosed row is reported and left out of rows.
            list.problems << Caption(478).arg(line);
            continue;
        }
        if (record.lineBreak)
            problems << Caption(467).arg(line);
        if (record.cells.size() < 3)
            problems << Caption(463).arg(line);
        else if (record.cells.size() > 3)
            problems << Caption(464).arg(line);
        // Rows with problems are still added to rows; later rows are compared against them for
        // duplicates, and callers decide by problems.
        WordListRow row;
        row.line = line;
        row.phrase = record.cells.value(0);
        row.translation = record.cells.value(1);
        row.translation2 = record.cells.value(2);
        if (row.phrase.isEmpty() || row.translation.isEmpty())
            problems << Caption(465).arg(line);
        for (const QString &cell : {row.phrase, row.translation, row.translation2}) {
            if (cell.size() > MaxWordListText) {
                problems << Caption(466).arg(line).arg(MaxWordListText);
                break;
            }
        }
        for (const QString &cell : {row.phrase, row.translation, row.translation2}) {
            if (cell.contains(QLatin1Char('*'))) {
                problems << Caption(469).arg(line);
                break;
            }
        }
        // A duplicate is an exact, case-sensitive match of the normalized phrase; the message
        // names both lines.
        if (!row.phrase.isEmpty()) {
            for (const WordListRow &earlier : std::as_const(list.rows)) {
                if (earlier.phrase == row.phrase) {
                    problems << Caption(468).arg(line).arg(row.phrase).arg(earlier.line);
                    break;
                }
            }
        }
        // good counts every row added, faulty ones included, so with a limit of N each row after
        // the Nth gets its own problem.
        if (++good > MaxSubjectPhrases)
            problems << Caption(462).arg(line).arg(MaxSubjectPhrases);
        list.problems << problems;
        list.rows << row;
    }
    // An empty file, or one holding only a header, gives this single problem.
    if (list.rows.isEmpty() && list.problems.isEmpty())
        list.problems << Caption(471);
    return list;
}

QString Word_List_File_Name(const QString &title)
{
    // simplified trims and collapses inner whitespace, so "  Food   and Drink " gives
    // "Food_and_Drink" before the extension.
    const QString trimmed = title.simplified();
    // Titles are refused when empty, when starting with a dot, when over 80 characters, or when
    // holding a control character or one of the characters listed below.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('.')) || trimmed.size() > 80)
        return QString();
    for (QChar c : trimmed) {
        if (c.category() == QChar::Other_Control || QStringLiteral("/\\*:?\"<>|").contains(c))
            return QString();
    }
    // The program's language code is appended after a dot as the extension.
    return QString(trimmed).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('.') + G().LanguageCode;
}

WordListSubject Make_Word_List_Subject(const QString &listPath, const QString &title, bool header,
                                       const QString &espeak, const std::function<void(int)> &spoken)
{
    WordListSubject made;
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly)) {
        made.problems << Caption(480) + QLatin1Char(' ') + QDir::toNativeSeparators(listPath) + QStringLiteral(": ")
                + file.errorString();
        return made;
    }
    // Reading one byte past the limit tells an oversize file apart from one exactly at the limit,
    // without loading all of it.
    const QByteArray bytes = file.read(MaxWordListBytes + 1);
    if (bytes.size() > MaxWordListBytes) {
        made.problems << Caption(481);
        return made;
    }
    const WordList list = Read_Word_List(bytes, header);
    // List problems and the title problem are gathered together, so the author sees all of them at
    // once and nothing is spoken.
    made.problems = list.problems;
    const QString fileName = Word_List_File_Name(title);
    if (fileName.isEmpty()) {
        made.problems << Caption(472);
    } else {
        for (const QString &name : Subject_Names()) {
            // Compared with every existing subject name while ignoring case, so a title that
            // differs only in case counts as taken.
            if (name.compare(fileName, Qt::CaseInsensitive) == 0) {
                made.problems << Caption(473) + QLatin1Char(' ') + title.simplified();
                break;
            }
        }
    }
    if (!made.problems.isEmpty())
        return made;
    QString error;
    // Asked for only after every check passes; when the folder comes back empty, error holds the
    // reason.
    const QString folder = Adding_Subjects_Folder(&error);
    if (folder.isEmpty()) {
        made.problems << error;
        return made;
    }
    const QString voice = Voice_For_Edition(G().ProgramCode);
    QList<Phrase> phrases;
    for (const WordListRow &row : list.rows) {
        const Speech speech = Speak_Text(row.phrase, voice, espeak);
        // NotStarted means espeak itself could not be run, and it is reported once with the speech
        // package name; any other fault names the row. Either way the loop stops and nothing is
        // written.
        if (speech.fault == SpeechFault::NotStarted) {
            made.problems << Caption(474).arg(QLatin1String(SpeechPackage));
            return made;
        }
        if (speech.fault != SpeechFault::None) {
            made.problems << Caption(475).arg(row.line).arg(row.phrase) + QLatin1Char(' ') + speech.detail;
            return made;
        }
        Phrase phrase;
        // Numbers run from 1 in row order, so the subject keeps the order of the list.
        phrase.number = phrases.size() + 1;
        phrase.phrase = row.phrase;
        phrase.translation = row.translation;
        phrase.translation2 = row.translation2;
        phrase.sound = speech.wave;
        phrases << phrase;
        // Called with the count spoken so far, from 1 up to the number of rows.
        if (spoken)
            spoken(int(phrases.size()));
    }
    try {
        // What is made in the user's own folder is the user's alone.
        Write_Subject_File(folder + fileName, G().ProgramCode, phrases, G().UserSubjectsDir.isEmpty() ? 0666 : 0600);
    } catch (const store::StoreError &failure) {
        // A failed write leaves fileName empty, which is the sign that no subject was made.
        made.problems << Caption(476) + QLatin1Char(' ') + failure.message();
        return made;
    }
    made.fileName = fileName;
    return made;
}

}  // namespace lumi

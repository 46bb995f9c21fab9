/*
 * Writes and reads result tables as CSV text. Each ResultTable names its columns and says which of
 * them are numeric. The writer emits a header and rows with CRLF line ends, quoting fields that
 * hold commas, quotes or line breaks, and putting an apostrophe before text a spreadsheet would
 * run as a formula. The reader first checks that the whole input is UTF-8 without NUL. It then
 * parses records with CsvParser, maps header names to columns with case ignored and in any order,
 * and hands each record to the sink as ResultValues. Their texts point into the input or into
 * per-column scratch buffers, so a sink must copy what it keeps. Any failure stops the read and
 * fills a CsvProblem whose line numbers count lines the way editors do.
 */
#include "ResultsCsv.h"

#include "Globals.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstring>

namespace lumi::users {
namespace {

// The order fixes the column index used by every ResultValues and by Scores.
constexpr std::array<QLatin1StringView, Result_Column_Count> Column_Names = {
    QLatin1StringView("tName"),     QLatin1StringView("tActivity"),   QLatin1StringView("tSubject"),
    QLatin1StringView("textScore"), QLatin1StringView("numberScore"), QLatin1StringView("nDate"),
    QLatin1StringView("nTime")};

// Only numberScore is read as a number in scores. In phrase results, nPhraseNo and nFirstTry are.
const ResultTable Scores{QLatin1StringView("tblscores"), Column_Names, {false, false, false, false, true, false, false}};
const ResultTable Phrase_Results{
    QLatin1StringView("tblPhraseResults"),
    {QLatin1StringView("tName"), QLatin1StringView("tFile"), QLatin1StringView("nPhraseNo"),
     QLatin1StringView("tActivity"), QLatin1StringView("nFirstTry"), QLatin1StringView("nDate"),
     QLatin1StringView("nTime")},
    {false, false, true, false, true, false, false}};

constexpr char Bom[] = "\xEF\xBB\xBF";

// Texts a spreadsheet would run as a formula, and the apostrophe that marks
// the guard itself.
bool Needs_Guard(char first)
{
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r'
        || first == '\'';
}

bool Needs_Quotes(QByteArrayView text)
{
    for (const char c : text) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

void Append_Text(QByteArray &out, QByteArrayView text)
{
    // Only text values come here; numbers go through Number_Text. So the number -5 is written
    // plain, while the text "-5" is written as '-5 and reads back as the text -5.
    const bool guard = !text.isEmpty() && Needs_Guard(text.front());
    // An empty text is still quoted, as "", so the reader can tell it from a missing value, which
    // is an empty unquoted field.
    if (!text.isEmpty() && !Needs_Quotes(text)) {
        if (guard)
            out += '\'';
        out += text;
        return;
    }
    out += '"';
    // The apostrophe goes inside the quotes, as the first character of the field's value.
    if (guard)
        out += '\'';
    qsizetype start = 0;
    // Each quote is copied and then doubled: a"b becomes "a""b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            out += text.sliced(start, i + 1 - start);
            out += '"';
            start = i + 1;
        }
    }
    out += text.sliced(start);
    out += '"';
}

bool Is_Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The offset of the first byte that is not part of UTF-8 text (a NUL, a bad
// sequence, an overlong form, a surrogate or a code point past U+10FFFF),
// or -1.
qsizetype First_Bad_Byte(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const uchar c = data[i];
        // Bytes 01..7F are single characters. 00 falls through to the reject branch.
        if (c >= 0x01 && c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uint lowest = 0;
        uint point = 0;
        // C0 and C1 are left out because they could only start overlong two-byte forms.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            lowest = 0x80;
            point = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            lowest = 0x800;
            point = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            lowest = 0x10000;
            point = c & 0x07;
        } else {
            return i;  // NUL, a continuation byte out of place, C0, C1, F5..FF
        }
        // A sequence cut off by the end of the input is reported at its lead byte.
        if (size - i < length)
            return i;
        for (int k = 1; k < length; ++k) {
            const uchar next = data[i + k];
            if ((next & 0xC0) != 0x80)
                return i;
            point = (point << 6) | (next & 0x3F);
        }
        // lowest is the smallest code point that needs this many bytes, so a longer encoding of a
        // smaller point is rejected. A lead byte of F4 can still decode past 0x10FFFF, which is
        // caught here.
        if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// Line breaks between two offsets: LF, CRLF (once) and a lone CR each end a
// line, as editors count them.
qint64 Line_Breaks(const char *data, qsizetype size, qsizetype from, qsizetype to)
{
    qint64 count = 0;
    // A CR counts only when no LF follows it, so CRLF counts once, on its LF. A CR at the very end
    // of the input counts.
    for (qsizetype i = from; i < to; ++i) {
        if (data[i] == '\n')
            ++count;
        else if (data[i] == '\r' && (i + 1 >= size || data[i + 1] != '\n'))
            ++count;
    }
    return count;
}

struct Field {
    qsizetype begin = 0;
    qsizetype end = 0;
    bool quoted = false;
    bool doubled = false;  // holds "" pairs to undo
};

// Splits the bytes into records of Field ranges without copying, so the input must outlive the
// parser and its fields. m_line follows the line of m_pos, including breaks inside quoted fields,
// so a record's line can differ from its index.
class CsvParser {
public:
    CsvParser(QByteArrayView bytes, CsvProblem *problem)
        : m_data(bytes.data()), m_size(bytes.size()), m_problem(problem)
    {
    }

    qsizetype position() const { return m_pos; }
    void skip(qsizetype count) { m_pos += count; }
    bool atEnd() const { return m_pos >= m_size; }
    qint64 recordLine() const { return m_recordLine; }
    const QVarLengthArray<Field, 16> &fields() const { return m_fields; }

    // The next record into fields(); false with the problem set.
    bool next()
    {
        m_fields.clear();
        // Kept before the record is read, so a problem found later in a record that spans lines
        // reports the line where it started.
        m_recordLine = m_line;
        for (;;) {
            Field field;
            if (m_pos < m_size && m_data[m_pos] == '"') {
                if (!quoted(field))
                    return false;
            } else if (!unquoted(field)) {
                return false;
            }
            m_fields.append(field);
            // Input that ends right after a field ends the record. Input that ends after a comma
            // gives one more empty field on the next pass of the loop.
            if (m_pos >= m_size)
                return true;
            const char c = m_data[m_pos++];
            if (c == ',')
                continue;
            // CRLF is taken as one break. A lone CR or LF is one break too, matching Line_Breaks.
            if (c == '\r' && m_pos < m_size && m_data[m_pos] == '\n')
                ++m_pos;
            ++m_line;
            return true;
        }
    }

    QByteArrayView raw(const Field &field) const
    {
        return QByteArrayView(m_data + field.begin, field.end - field.begin);
    }

    void fail(CsvProblem::Kind kind, qint64 line)
    {
        if (m_problem) {
            *m_problem = CsvProblem{};
            m_problem->kind = kind;
            m_problem->line = line;
        }
    }

private:
    bool quoted(Field &field)
    {
        // The opening line is kept so that an unclosed quote is reported where it began, not at
        // the end of the input.
        const qint64 openLine = m_line;
        field.quoted = true;
        field.begin = ++m_pos;
        for (;;) {
            // memchr jumps from quote to quote, and the line breaks skipped over are added to
            // m_line.
            const void *found = std::memchr(m_data + m_pos, '"', size_t(m_size - m_pos));
            if (!found) {
                fail(CsvProblem::Kind::OpenQuote, openLine);
                return false;
            }
            const qsizetype quote = static_cast<const char *>(found) - m_data;
            m_line += Line_Breaks(m_data, m_size, m_pos, quote);
            // A doubled quote is content, not the end. The field is marked so that Field_Text
            // undoes the pairs later.
            if (quote + 1 < m_size && m_data[quote + 1] == '"') {
                field.doubled = true;
                m_pos = quote + 2;
                continue;
            }
            field.end = quote;
            m_pos = quote + 1;
            break;
        }
        // After the closing quote only a comma, a line break or the end may follow, so "ab"c
        // fails.
        if (m_pos < m_size && m_data[m_pos] != ',' && m_data[m_pos] != '\r' && m_data[m_pos] != '\n') {
            fail(CsvProblem::Kind::MisplacedQuote, m_line);
            return false;
        }
        return true;
    }

    bool unquoted(Field &field)
    {
        field.begin = m_pos;
        while (m_pos < m_size) {
            const char c = m_data[m_pos];
            if (c == ',' || c == '\r' || c == '\n')
                break;
            // A quote inside an unquoted field is rejected rather than taken as text.
            if (c == '"') {
                fail(CsvProblem::Kind::MisplacedQuote, m_line);
                return false;
            }
            ++m_pos;
        }
        field.end = m_pos;
        return true;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    qint64 m_recordLine = 1;
    CsvProblem *m_problem;
    QVarLengthArray<Field, 16> m_fields;
};

// The field's text with "" pairs undone; scratch holds it when needed.
QByteArrayView Field_Text(const CsvParser &parser, const Field &field, QByteArray &scratch)
{
    const QByteArrayView raw = parser.raw(field);
    // Without pairs, the raw view is returned and nothing is copied.
    if (!field.doubled)
        return raw;
    scratch.clear();
    scratch.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        scratch += raw[i];
        // The first quote of a pair is kept and the second skipped: a""b becomes a"b.
        if (raw[i] == '"')
            ++i;  // the second of the pair
    }
    return scratch;
}

}  // namespace

QLatin1StringView Result_Column_Name(int column)
{
    // An index outside the column range gives an empty name.
    return column >= 0 && column < Result_Column_Count ? Column_Names[size_t(column)] : QLatin1StringView();
}

std::optional<double> Number_From_Text(QByteArrayView text)
{
    // Outer blanks are trimmed here because from_chars accepts no leading blank. It also accepts
    // no leading plus, so "+5" is not a number.
    while (!text.isEmpty() && Is_Blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && Is_Blank(text.back()))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The whole text must be used and NaN is refused: "12abc" and "nan" give nothing, and so does
    // a value out of range such as "1e999".
    if (error != std::errc() || stop != end || std::isnan(value))
        return std::nullopt;
    return value;
}

QByteArray Number_Text(double number)
{
    char buffer[64];
    // to_chars without a format writes the shortest text that reads back as the same double, so
    // 0.1 is written as 0.1.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return QByteArray(buffer, result.ptr - buffer);
}

const ResultTable &Scores_Table()
{
    return Scores;
}

const ResultTable &Phrase_Results_Table()
{
    return Phrase_Results;
}

void Append_Csv_Header(QByteArray &out, const ResultTable &table)
{
    // The header starts with Bom, which Read_Results_Csv skips.
    out += Bom;
    for (int column = 0; column < Result_Column_Count; ++column) {
        if (column > 0)
            out += ',';
        out += table.columns[size_t(column)];
    }
    out += "\r\n";
}

void Append_Csv_Row(QByteArray &out, const ResultValues &row)
{
    for (int column = 0; column < Result_Column_Count; ++column) {
        if (column > 0)
            out += ',';
        const ResultValue &value = row[size_t(column)];
        switch (value.kind) {
        case ResultValue::Kind::None: break;
        case ResultValue::Kind::Number:
            // NaN is written as an empty field, which reads back as no value.
            if (!std::isnan(value.number))
                out += Number_Text(value.number);
            break;
        case ResultValue::Kind::Text: Append_Text(out, value.text); break;
        }
    }
    out += "\r\n";
}

bool Read_Results_Csv(QByteArrayView bytes, const ResultSink &sink, CsvProblem *problem, const ResultTable &table)
{
    if (problem)
        *problem = CsvProblem{};
    CsvParser parser(bytes, problem);
    // Bom is skipped only at the very start of the input.
    if (bytes.startsWith(QByteArrayView(Bom, 3)))
        parser.skip(3);

    // The whole input is checked before any record is read, so a bad byte fails the read before
    // the sink sees a row. Its line is 1 plus the breaks before it.
    const qsizetype bad = First_Bad_Byte(bytes.sliced(parser.position()));
    if (bad >= 0) {
        parser.fail(CsvProblem::Kind::NotText,
                    1 + Line_Breaks(bytes.data(), bytes.size(), parser.position(), parser.position() + bad));
        return false;
    }
    // Input that is empty, or holds only Bom, has no header.
    if (parser.atEnd()) {
        parser.fail(CsvProblem::Kind::NoHeader, 1);
        return false;
    }

    // The header: where each column is.
    if (!parser.next())
        return false;
    std::array<qsizetype, Result_Column_Count> where;
    where.fill(-1);
    QByteArray scratch;
    for (qsizetype i = 0; i < parser.fields().size(); ++i) {
        const QString name = QString::fromUtf8(Field_Text(parser, parser.fields()[i], scratch)).trimmed();
        for (int column = 0; column < Result_Column_Count; ++column) {
            // The first header field with a matching name takes the column, and a later repeat of
            // that name is ignored. Extra columns are allowed and not read.
            if (where[size_t(column)] < 0 && name.compare(table.columns[size_t(column)], Qt::CaseInsensitive) == 0)
                where[size_t(column)] = i;
        }
    }
    for (int column = 0; column < Result_Column_Count; ++column) {
        if (where[size_t(column)] < 0) {
            if (problem) {
                *problem = CsvProblem{};
                problem->kind = CsvProblem::Kind::MissingColumn;
                problem->line = 1;
                problem->column = table.columns[size_t(column)];
            }
            return false;
        }
    }
    // Every data record must have the header's field count, extra columns included.
    const qsizetype headerFields = parser.fields().size();

    // One scratch buffer per column, since all the texts of a record must stay valid together
    // until the sink returns.
    std::array<QByteArray, Result_Column_Count> scratches;
    ResultValues values;
    while (!parser.atEnd()) {
        if (!parser.next())
            return false;
        const auto &fields = parser.fields();
        // An empty line parses as one empty unquoted field and is skipped, even when the header
        // has a single column.
        if (fields.size() == 1 && !fields[0].quoted && fields[0].begin == fields[0].end)
            continue;  // a blank line
        if (fields.size() != headerFields) {
            if (problem) {
                *problem = CsvProblem{};
                problem->kind = CsvProblem::Kind::FieldCount;
                problem->line = parser.recordLine();
                problem->fields = fields.size();
                problem->expected = headerFields;
            }
            return false;
        }
        for (int column = 0; column < Result_Column_Count; ++column) {
            const Field &field = fields[where[size_t(column)]];
            ResultValue &value = values[size_t(column)];
            // An empty unquoted field is no value (Kind None). A quoted "" becomes an empty text.
            if (!field.quoted && field.begin == field.end) {
                value = ResultValue{};
                continue;
            }
            QByteArrayView text = Field_Text(parser, field, scratches[size_t(column)]);
            // The limit applies after "" pairs are undone. fields reports the length that was
            // found.
            if (text.size() > MaxResultValueBytes) {
                if (problem) {
                    *problem = CsvProblem{};
                    problem->kind = CsvProblem::Kind::TooLong;
                    problem->line = parser.recordLine();
                    problem->column = table.columns[size_t(column)];
                    problem->fields = text.size();
                }
                return false;
            }
            // A leading apostrophe is the writer's guard and is removed. The value then stays text
            // even in a numeric column.
            const bool guarded = !text.isEmpty() && text.front() == '\'';
            if (guarded)
                text = text.sliced(1);
            // In a numeric column " 85 " becomes the number 85, while "85%" does not parse and is
            // kept as text.
            if (table.numeric[size_t(column)] && !guarded) {
                if (const std::optional<double> number = Number_From_Text(text)) {
                    value = ResultValue{ResultValue::Kind::Number, QByteArrayView(), *number};
                    continue;
                }
            }
            value = ResultValue{ResultValue::Kind::Text, text, 0};
        }
        // values is reused for each record, so the sink sees its contents only during this call.
        sink(values);
    }
    return true;
}

const ResultTable &Csv_Table(QByteArrayView bytes)
{
    // The header alone: the first record, read with the phrase results'
    // columns; a file that lacks one of them is read as scores.
    const qsizetype end = bytes.indexOf('\n');
    const bool phrases =
        Read_Results_Csv(end < 0 ? bytes : bytes.first(end + 1), [](const ResultValues &) {}, nullptr, Phrase_Results);
    // A file lacking any phrase column, or failing already in its header, is taken as scores.
    return phrases ? Phrase_Results : Scores;
}

QString Csv_Problem_Text(const CsvProblem &problem)
{
    switch (problem.kind) {
    case CsvProblem::Kind::None: return QString();
    case CsvProblem::Kind::NoHeader: return Caption(279);
    case CsvProblem::Kind::MissingColumn: return Caption(277).arg(problem.column);
    case CsvProblem::Kind::NotText: return Caption(278).arg(problem.line);
    case CsvProblem::Kind::OpenQuote: return Caption(274).arg(problem.line);
    case CsvProblem::Kind::MisplacedQuote: return Caption(276).arg(problem.line);
    case CsvProblem::Kind::FieldCount:
        // Each arg call fills the lowest remaining placeholder, so line, found count and expected
        // count go in that order.
        return Caption(275).arg(problem.line).arg(problem.fields).arg(problem.expected);
    case CsvProblem::Kind::TooLong:
        return Caption(331).arg(problem.line).arg(problem.column).arg(problem.fields).arg(MaxResultValueBytes);
    }
    return QString();
}

}  // namespace lumi::users

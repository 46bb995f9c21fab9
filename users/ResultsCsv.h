#pragma once
// Results as CSV text (RFC 4180), the form in which results leave a centre
// and come back into another one:
// - UTF-8 with a byte order mark (so that spreadsheets read accents right),
//   CRLF line ends, a header row with the column names of tblscores;
// - a value is quoted when it holds a comma, a quotation mark or a line
//   break, with inner quotation marks doubled;
// - an empty field without quotes is "no value" (NULL); an empty text is "";
// - numberScore is written as a number in its shortest exact form ("80",
//   "66.66666666666667"), so it reads back to the same number;
// - a text that a spreadsheet would run as a formula (it starts with =, +,
//   -, @, a tab or a carriage return), and a text starting with an
//   apostrophe, gets one apostrophe in front; the reader takes it off, so
//   every value comes back as it was stored.
//
// Read_Results_Csv is a plain function over bytes: any input, however
// damaged, gives either rows or a problem, never a crash. A value longer
// than MaxResultValueBytes is a problem too: no name, subject or score
// comes near it, and a file that holds one is no export of results.
//
// The per-phrase results (tblPhraseResults) leave and come back the same
// way, in a file of their own whose header row names their columns.

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace lumi::users {

// The columns of tblscores, in the order exports carry them.
enum ResultColumn {
    Column_Name,
    Column_Activity,
    Column_Subject,
    Column_Text_Score,
    Column_Number_Score,
    Column_Date,
    Column_Time,
    Result_Column_Count
};
// "tName", "tActivity", "tSubject", "textScore", "numberScore", "nDate",
// "nTime".
QLatin1StringView Result_Column_Name(int column);

// A table whose rows travel as CSV: its name, its seven columns in the order
// files carry them, and which of them hold numbers.
struct ResultTable {
    QLatin1StringView name;
    std::array<QLatin1StringView, Result_Column_Count> columns;
    std::array<bool, Result_Column_Count> numeric;
};
// tblscores: the columns above, numberScore a number.
const ResultTable &Scores_Table();
// tblPhraseResults: tName, tFile, nPhraseNo, tActivity, nFirstTry, nDate,
// nTime; nPhraseNo and nFirstTry numbers.
const ResultTable &Phrase_Results_Table();

// One value of a result row as the store holds it.
struct ResultValue {
    enum class Kind : quint8 { None, Text, Number };
    Kind kind = Kind::None;
    QByteArrayView text;  // UTF-8 when Text; valid while the row is handed over
    double number = 0;    // when Number
};
using ResultValues = std::array<ResultValue, Result_Column_Count>;

// The longest value a result row may bring into a store, in bytes.
inline constexpr qsizetype MaxResultValueBytes = 4096;
using ResultSink = std::function<void(const ResultValues &)>;

// The whole text as a number when it is one (blanks around it allowed),
// read exactly; nothing for anything else and for NaN.
std::optional<double> Number_From_Text(QByteArrayView text);
// The shortest text that reads back as exactly this number.
QByteArray Number_Text(double number);

// The byte order mark and the header row.
void Append_Csv_Header(QByteArray &out, const ResultTable &table = Scores_Table());
void Append_Csv_Row(QByteArray &out, const ResultValues &row);

struct CsvProblem {
    enum class Kind { None, NoHeader, MissingColumn, NotText, OpenQuote, MisplacedQuote, FieldCount, TooLong };
    Kind kind = Kind::None;
    qint64 line = 0;      // line of the file, from 1
    QString column;       // MissingColumn, TooLong: the column's name
    qint64 fields = 0;    // FieldCount: what the line has ...; TooLong: the value's bytes
    qint64 expected = 0;  // ... and what the header has
};

// Reads a results CSV file: the header row names the columns (in any order,
// letter case ignored; other columns are passed over), then each row is
// handed to sink. Blank lines are passed over; lines may end in CRLF, LF or
// CR. False at the first fault, with *problem set: the rows handed over
// before it are the caller's to throw away.
bool Read_Results_Csv(QByteArrayView bytes, const ResultSink &sink, CsvProblem *problem = nullptr,
                      const ResultTable &table = Scores_Table());
// The table a CSV file's header row names all the columns of: the per-phrase
// results', or else the scores'.
const ResultTable &Csv_Table(QByteArrayView bytes);

// The problem in the user's language.
QString Csv_Problem_Text(const CsvProblem &problem);

}  // namespace lumi::users

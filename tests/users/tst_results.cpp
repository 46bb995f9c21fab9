// Results leaving and joining user stores, without windows: the CSV form,
// the export, the merge with its duplicates and refusals, the summary, and
// what the progress chart draws. Real store files throughout.

#include "ProgressFacts.h"
#include "ResultsCsv.h"
#include "ResultsExchange.h"
#include "ResultsTestSupport.h"
#include "UsersTestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

#include <tuple>

using namespace lumi;
using namespace lumi::users;
using lumi::test::UsersFixture;

// Before main, so that QSettings never sees the tester's own folder.
static const bool settingsIsolated = (lumi::test::Isolate_Settings(), true);

// Registering the problem kind as a metatype lets it travel as a column of QTest data rows and be
// fetched with QFETCH in the damage test; without it that column does not compile.
Q_DECLARE_METATYPE(lumi::users::CsvProblem::Kind)

namespace {

// A row of the CSV reader, owning its bytes: "-" for no value, "n:<number>"
// for a number, "t:<text>" for a text.
QStringList Owned(const ResultValues &row)
{
    // One entry per value, in the row's column order, so a whole row compares with a plain
    // QStringList of the same seven entries.
    QStringList values;
    for (const ResultValue &value : row) {
        switch (value.kind) {
        case ResultValue::Kind::None: values.append(QStringLiteral("-")); break;
        // Number_Text must give the same text that the data rows use, for example 80 as "80" and
        // 200/3 as "66.66666666666667", or the round trip compares unequal.
        case ResultValue::Kind::Number: values.append(QStringLiteral("n:") + QString::fromLatin1(Number_Text(value.number))); break;
        // An empty text still gives "t:", which keeps an empty text apart from "-" (no value), as
        // the row of empty texts and no values requires.
        case ResultValue::Kind::Text: values.append(QStringLiteral("t:") + QString::fromUtf8(value.text)); break;
        }
    }
    // The strings are copied out while the reader's callback runs, so the list stays usable after
    // reading ends.
    return values;
}

// Reads all of bytes and appends each row to rows in file order; returns the reader's success
// flag, and problem may stay null when a test does not look at it.
bool Read(const QByteArray &bytes, QList<QStringList> *rows, CsvProblem *problem = nullptr)
{
    // The lambda captures only the pointer, so every row the reader hands over lands in the
    // caller's list.
    return Read_Results_Csv(bytes, [rows](const ResultValues &row) { rows->append(Owned(row)); }, problem);
}

// A SHA-256 of the whole file lets a test prove that a refused or failed merge left not one byte
// of the target changed.
QByteArray File_Digest(const QString &path)
{
    return QCryptographicHash::hash(test::Read_File(path), QCryptographicHash::Sha256);
}

// Writes the export into memory for byte comparisons; an empty selection exports every row, as the
// listing test shows by reading back all four rows.
QByteArray Export_To_Bytes(const QString &storePath, const ResultSelection &selection = {})
{
    QBuffer buffer;
    // The buffer is opened for writing first; an unopened buffer makes the export throw, which is
    // what the refusing-device test relies on.
    buffer.open(QIODevice::WriteOnly);
    Export_Results(storePath, buffer, selection);
    return buffer.data();
}

// Returns the path on success and an empty string when the file cannot be opened, so callers can
// check the result with isEmpty.
QString Export_To_File(const QString &storePath, const QString &csvPath)
{
    QFile file(csvPath);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The QFile is closed when it leaves this scope, so the file is complete on disk before the
    // caller reads or merges it.
    Export_Results(storePath, file, ResultSelection{});
    return csvPath;
}

// Files a merge must not leave beside its target: copies, journals.
QStringList Leftovers(const lumi::test::UsersFixture &fixture)
{
    // Names only, without folders, so a failing test prints short names that are easy to compare
    // with an empty list.
    QStringList found;
    // Hidden files and subfolders are searched too, so a leftover copy or journal is found
    // wherever the merge left it.
    QDirIterator files(fixture.folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = QFileInfo(files.next()).fileName();
        // A merge's working copy carries ".merging-" in its name and an SQLite rollback journal
        // ends in "-journal"; either one left behind fails the test.
        if (name.contains(QLatin1String(".merging-")) || name.endsWith(QLatin1String("-journal")))
            found.append(name);
    }
    return found;
}

// Runs SQLite's full integrity check on a store, read-only so the check itself changes nothing;
// returns its first line, "ok" for a sound file, or an empty string when no row comes back.
QString Integrity(const QString &path)
{
    store::Connection check(store::MainStoreConnection(path), store::OpenMode::ReadOnly);
    store::Statement integrity = check.prepare(QStringLiteral("PRAGMA integrity_check"));
    // An empty result cannot be mistaken for "ok", so a missing answer also fails a comparison
    // with "ok".
    return integrity.next() ? integrity.text(0) : QString();
}

// Builds a score row in tblscores column order: name, activity, subject "Food", text score "x",
// number, date and time, with the time 10:00:00 unless given.
test::ScoreValues Score(const QString &name, const QString &activity, const QVariant &number, const QString &date,
                        const QString &time = QStringLiteral("10:00:00"))
{
    // The number is a QVariant so that tests can store a null or a text in the number column, as
    // the summary test does.
    return {name, activity, QStringLiteral("Food"), QStringLiteral("x"), number, date, time};
}

}  // namespace

// Each private slot is a test that QTest runs in order; a slot ending in _data fills the rows that
// the slot of the same name without the suffix fetches with QFETCH.
class tst_Results : public QObject {
    Q_OBJECT

private slots:
    // ---- The CSV form ----

    void csvRowsReadBackAsWritten_data()
    {
        // Each data row lists seven entries, one for each of the seven header columns, in the
        // product's column order.
        QTest::addColumn<QStringList>("texts");  // each value: "-", "n:<number>" or "t:<text>"
        // Values are read as UTF-8 because the rows hold accents, other scripts and emoji that
        // must survive the write and the read.
        const auto row = [](std::initializer_list<const char *> values) {
            QStringList list;
            for (const char *value : values)
                list.append(QString::fromUtf8(value));
            return list;
        };
        // A typical row: the number column holds a number and every other column holds a text.
        QTest::newRow("plain") << row({"t:Ann Lee", "t:Flashcards", "t:Food", "t:8/10", "n:80", "t:2026-12-01",
                                       "t:10:00:00"});
        // Double quotes, commas and apostrophes force quoting and quote doubling;
        // "66.66666666666667" checks that a number keeps all its digits.
        QTest::newRow("quotes, commas, apostrophes")
            << row({"t:Ann \"Annie\" O'Neil", "t:a,b", "t:\"", "t:,", "n:66.66666666666667", "t:''", "t:\"\""});
        // Line breaks of every kind (LF, CRLF, a lone CR) must survive inside quoted values, and
        // "-" checks that a missing number sits fine among them.
        QTest::newRow("line breaks") << row({"t:a\nb", "t:a\r\nb", "t:a\rb", "t:\n", "-", "t:\r\n", "t:end\n"});
        // Texts that start with =, +, -, @, a tab, a CR or an apostrophe; the writer guards them
        // against spreadsheet formulas, and reading must undo the guard, including for a text that
        // already begins with an apostrophe.
        QTest::newRow("formula starts") << row({"t:=1+1", "t:+1", "t:-1", "t:@SUM(A1)", "t:\tx", "t:\rx", "t:'x"});
        // Empty texts and missing values alternate, so the writer must keep the two apart and the
        // reader must give each one back as it was.
        QTest::newRow("empty texts and no values") << row({"t:", "-", "t:", "-", "-", "t:", "-"});
        QTest::newRow("accents and other scripts")
            << row({"t:Zoë Ñandú", "t:Écoute", "t:日本語", "t:ümlaut", "n:0.1", "t:€", "t:😀"});
        // Numeric-looking texts stay in the text columns, because only the number column turns a
        // numeric text into a number; -2.5e-300 tests a tiny exponent in the number column.
        QTest::newRow("numbers") << row({"t:80", "t:-5", "t:1e3", "t: 7 ", "n:-2.5e-300", "t:0", "t:.5"});
        // A text that is not a number, stored in the number column, must come back as a text and
        // not be dropped or refused.
        QTest::newRow("a text where a number would be")
            << row({"t:a", "t:b", "t:c", "t:d", "t:not a number", "t:e", "t:f"});
        // "-x" in the number column is both a formula start and a non-number: it must be guarded
        // on writing and still read back as the same text.
        QTest::newRow("a formula where a number would be")
            << row({"t:a", "t:b", "t:c", "t:d", "t:-x", "t:e", "t:f"});
    }
    // Builds the values from the data row, writes the header and the same row twice, checks the
    // framing and the formula guard, then reads the two rows back.
    void csvRowsReadBackAsWritten()
    {
        QFETCH(QStringList, texts);
        // Each text's UTF-8 is kept in this array, which lives as long as values and the writes
        // that follow, not in a temporary that ends inside the loop.
        std::array<QByteArray, Result_Column_Count> bytes;
        // An entry skipped for "-" keeps its default, and the round trip expects that default to
        // read back as no value.
        ResultValues values;
        for (int column = 0; column < Result_Column_Count; ++column) {
            const QString &text = texts[column];
            if (text == QLatin1String("-"))
                continue;
            if (text.startsWith(QLatin1String("n:"))) {
                values[column] = ResultValue{ResultValue::Kind::Number, {}, text.mid(2).toDouble()};
            } else {
                bytes[column] = text.mid(2).toUtf8();
                values[column] = ResultValue{ResultValue::Kind::Text, bytes[column], 0};
            }
        }
        // Writing the row twice checks that the reader finds the second row's start after a first
        // row with quoted line breaks in it.
        QByteArray csv;
        Append_Csv_Header(csv);
        Append_Csv_Row(csv, values);
        Append_Csv_Row(csv, values);
        // The export starts with a UTF-8 byte order mark, then the seven column names in fixed
        // order, ending in CRLF.
        QVERIFY(csv.startsWith("\xEF\xBB\xBFtName,tActivity,tSubject,textScore,numberScore,nDate,nTime\r\n"));
        // Every line, the last one too, ends in CRLF.
        QVERIFY(csv.endsWith("\r\n"));
        // No field may start a formula: a guarded text starts with an
        // apostrophe, inside its quotes or not.
        for (const QByteArray &line : csv.split('\n')) {
            // Splitting on commas also cuts quoted values that hold commas or line breaks; the
            // pieces are checked as well, which makes this stricter than checking whole fields.
            for (const QByteArray &field : line.split(',')) {
                // A leading quote is skipped so that a quoted field is judged by its first byte of
                // content; only =, + and @ are looked for.
                const QByteArray bare = field.startsWith('"') ? field.mid(1) : field;
                QVERIFY2(bare.isEmpty() || !QByteArray("=+@").contains(bare[0]), field.constData());
            }
        }

        QList<QStringList> rows;
        CsvProblem problem;
        // Reading must succeed, and problem is passed in so it can be looked at in the debugger
        // when it does not.
        QVERIFY(Read(csv, &rows, &problem));
        // Exactly two rows: the header is not a row, and the quoted line breaks must not split one
        // row into several.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], texts);
        QCOMPARE(rows[1], texts);
    }

    void csvReaderTakesWhatSpreadsheetsWrite()
    {
        // No byte order mark, LF line ends, columns in another order, another
        // column, header letter case, blank lines, no final line break.
        const QByteArray csv = "Note,NTIME,ndate,numberscore,textscore,tsubject,tactivity,tname\n"
                               "\n"
                               "x,10:00:00,2026-12-01,75,\"3/4\",Food,Pairs,Ann Lee\n"
                               "\r\n"
                               "y,,,,,Food,Pairs,\"Bo, \"\"B\"\"\"";
        // Read without a problem pointer: this input must be accepted outright.
        QList<QStringList> rows;
        QVERIFY(Read(csv, &rows));
        // Rows come out in the product's column order, not the file's, and the extra Note column
        // is dropped; the empty unquoted fields in the second row read as no value.
        const QList<QStringList> expected{
            {"t:Ann Lee", "t:Pairs", "t:Food", "t:3/4", "n:75", "t:2026-12-01", "t:10:00:00"},
            {"t:Bo, \"B\"", "t:Pairs", "t:Food", "-", "-", "-", "-"}};
        // The quoted name "Bo, ""B""" reads back with its comma and with each doubled quote
        // undone.
        QCOMPARE(rows, expected);
    }

    void csvReaderRefusesDamage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CsvProblem::Kind>("kind");
        QTest::addColumn<int>("line");
        const QByteArray header = "tName,tActivity,tSubject,textScore,numberScore,nDate,nTime\r\n";
        // A correct row used as filler, so that each damage sits on a known line.
        const QByteArray good = "Ann,Pairs,Food,x,1,2026-12-01,10:00\r\n";
        QTest::newRow("empty") << QByteArray() << CsvProblem::Kind::NoHeader << 1;
        // A byte order mark alone counts as empty input, not as a header.
        QTest::newRow("only the byte order mark") << QByteArray("\xEF\xBB\xBF") << CsvProblem::Kind::NoHeader << 1;
        // numberScore is left out; the problem must name the column that is missing.
        QTest::newRow("a column missing") << QByteArray("tName,tActivity,tSubject,textScore,nDate,nTime\r\n")
                                          << CsvProblem::Kind::MissingColumn << 1;
        // With semicolons the whole header line is a single column name, so the expected columns
        // count as missing rather than the file being refused as another kind.
        QTest::newRow("another kind of file") << QByteArray("Name;Score\r\nAnn;5\r\n")
                                              << CsvProblem::Kind::MissingColumn << 1;
        QTest::newRow("too few values") << header + good + "Ann,Pairs,Food\r\n" << CsvProblem::Kind::FieldCount << 3;
        // trimmed drops the good row's CRLF, so ",extra" lands on the same line and gives it eight
        // values.
        QTest::newRow("too many values") << header + good + good.trimmed() + ",extra\r\n"
                                         << CsvProblem::Kind::FieldCount << 3;
        QTest::newRow("an open quote") << header + good + "Ann,\"Pairs,Food,x,1,2026-12-01,10:00\r\n" + good
                                       << CsvProblem::Kind::OpenQuote << 3;
        // A closing quote must be followed by a comma or a line end.
        QTest::newRow("text after a closing quote") << header + "\"Ann\"x,Pairs,Food,x,1,2026-12-01,10:00\r\n"
                                                    << CsvProblem::Kind::MisplacedQuote << 2;
        QTest::newRow("a quote inside a value") << header + good + good + "An\"n,Pairs,Food,x,1,d,t\r\n"
                                                << CsvProblem::Kind::MisplacedQuote << 4;
        QTest::newRow("a line count after a quoted line break")
            << header + "\"A\nB\",Pairs,Food,x,1,2026-12-01,10:00\r\nAnn,Pairs\r\n" << CsvProblem::Kind::FieldCount
            << 4;
        // A single byte 0xEB is not valid UTF-8, so a file saved in Latin-1 is refused rather than
        // read with wrong letters.
        QTest::newRow("Latin-1 accents") << header + good + "Zo\xEB,Pairs,Food,x,1,2026-12-01,10:00\r\n"
                                         << CsvProblem::Kind::NotText << 3;
        // The length is given so the NUL byte is kept; a NUL counts as not text even though it is
        // valid UTF-8.
        QTest::newRow("a NUL byte") << header + QByteArray("Ann\0", 4) + ",Pairs,Food,x,1,d,t\r\n"
                                    << CsvProblem::Kind::NotText << 2;
        // A two-byte form that strict UTF-8 decoding forbids must be refused, not decoded.
        QTest::newRow("an overlong sequence") << header + "\xC0\xAF,Pairs,Food,x,1,d,t\r\n"
                                              << CsvProblem::Kind::NotText << 2;
        // A multi-byte sequence cut off at the end of the input, with no line break after it, is
        // still found.
        QTest::newRow("a cut sequence at the end") << header + "Ann,Pairs,Food,x,1,d,\xE2\x82"
                                                   << CsvProblem::Kind::NotText << 2;
        // An encoded surrogate is refused like any other sequence that is not valid UTF-8.
        QTest::newRow("a surrogate") << header + "\xED\xA0\x80,Pairs,Food,x,1,d,t\r\n" << CsvProblem::Kind::NotText
                                     << 2;
        // A value may hold MaxResultValueBytes; a quoted one is measured
        // with its quotes undone.
        const QByteArray longest(MaxResultValueBytes, 'a');
        // Traced: an opening quote, MaxResultValueBytes - 2 letters, then five quotes, which read
        // as two doubled quotes and a closing one; the value comes to exactly MaxResultValueBytes
        // bytes although the field is three bytes longer.
        const QByteArray quotes = '"' + QByteArray(MaxResultValueBytes - 2, 'a') + "\"\"\"\"\"";
        QTest::newRow("a value too long") << header + good + longest + "a,Pairs,Food,x,1,d,t\r\n"
                                          << CsvProblem::Kind::TooLong << 3;
        QTest::newRow("a quoted value too long after the longest ones")
            << header + longest + ",Pairs,Food," + quotes + ",1,d,t\r\n\"a\nb\",P,F,x,1,d," + longest + "b\r\n"
            << CsvProblem::Kind::TooLong << 3;
    }
    // Every damaged input must be refused with the expected kind and line, and the problem's text
    // must be complete and say where the damage is.
    void csvReaderRefusesDamage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(CsvProblem::Kind, kind);
        QFETCH(int, line);
        UsersFixture fixture;  // captions for the problem's text
        QList<QStringList> rows;
        CsvProblem problem;
        // rows may hold rows read before the damage; only the refusal is checked here.
        QVERIFY(!Read(bytes, &rows, &problem));
        QCOMPARE(problem.kind, kind);
        QCOMPARE(problem.line, qint64(line));
        const QString text = Csv_Problem_Text(problem);
        QVERIFY(!text.isEmpty());
        // A "%1" left in the text would mean a placeholder of the caption went unfilled.
        QVERIFY(!text.contains(QLatin1String("%1")));
        if (kind != CsvProblem::Kind::MissingColumn && kind != CsvProblem::Kind::NoHeader)
            QVERIFY2(text.contains(QString::number(line)), qPrintable(text));
        // A missing column must be named, so the user knows which header is absent.
        if (kind == CsvProblem::Kind::MissingColumn)
            QVERIFY(text.contains(problem.column));
    }

    void numbersReadExactly_data()
    {
        // Texts as they come from a CSV field, blanks included.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("number");
        QTest::newRow("whole") << QByteArray("80") << true << 80.0;
        // Seventeen significant digits must read back as exactly 200.0 / 3.0, not merely close to
        // it.
        QTest::newRow("all digits") << QByteArray("66.66666666666667") << true << 200.0 / 3.0;
        // Blanks and tabs around a number are allowed; blanks between two numbers are not, as the
        // last row shows.
        QTest::newRow("blanks around") << QByteArray(" 7\t") << true << 7.0;
        QTest::newRow("exponent") << QByteArray("1e-300") << true << 1e-300;
        QTest::newRow("negative") << QByteArray("-0.5") << true << -0.5;
        // A trailing sign or unit makes the whole text a non-number; nothing is read from its
        // start.
        QTest::newRow("text") << QByteArray("80%") << false << 0.0;
        // A decimal comma is not read as a decimal point.
        QTest::newRow("decimal comma") << QByteArray("80,5") << false << 0.0;
        QTest::newRow("empty") << QByteArray("") << false << 0.0;
        // A spelled-out not-a-number is refused like any other word.
        QTest::newRow("not a number") << QByteArray("nan") << false << 0.0;
        QTest::newRow("two numbers") << QByteArray("1 2") << false << 0.0;
    }
    // Each accepted text must give the expected double, and that double must survive Number_Text
    // and a second read unchanged.
    void numbersReadExactly()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, isNumber);
        QFETCH(double, number);
        const std::optional<double> read = Number_From_Text(text);
        QCOMPARE(read.has_value(), isNumber);
        if (isNumber) {
            QCOMPARE(*read, number);
            // The second read checks that Number_Text writes enough digits for the number to come
            // back bit for bit.
            QCOMPARE(*Number_From_Text(Number_Text(*read)), *read);
        }
    }

    // ---- Export and merge on real stores ----

    void exportThenMergeKeepsEveryRowByteForByte()
    {
        // Fills a store with awkward rows, exports it, then merges it into an empty target twice,
        // once through the CSV file and once straight from the store.
        UsersFixture fixture;
        const QString source = test::New_User_Store(fixture.folder.file(QStringLiteral("a.dat")));
        test::Insert_Scores(source, test::Awkward_Scores());
        // The export file is written once and reused as both a source and the bytes to compare
        // against.
        const QString csv = Export_To_File(source, fixture.folder.file(QStringLiteral("a.csv")));
        QVERIFY(!csv.isEmpty());
        // The source's rows as stored, which every target must hold in the same order.
        const QList<QStringList> expected = test::Stored_Scores(source);
        QCOMPARE(expected.size(), test::Awkward_Scores().size());

        // Through the CSV file, and straight from the store.
        for (const QString &from : {csv, source}) {
            // The same path each pass; the counts below expect a target with no results at the
            // start of each pass.
            const QString target = test::New_User_Store(fixture.folder.file(QStringLiteral("target.dat")));
            // One report per source, in the order the sources were given.
            const QList<MergeReport> reports = Merge_Results(target, {from});
            QCOMPARE(reports.size(), 1);
            // On failure the report's problem text is printed.
            QVERIFY2(reports[0].merged, qPrintable(reports[0].problem));
            // Every row is new to an empty target: all are added and none are present.
            QCOMPARE(reports[0].added, qint64(expected.size()));
            QCOMPARE(reports[0].present, qint64(0));
            QCOMPARE(test::Stored_Scores(target), expected);
            // And back out: the same bytes as the first export.
            QCOMPARE(Export_To_Bytes(target), test::Read_File(csv));
        }
    }

    // Merging the same rows again, whether from the CSV file or from the store, must find each one
    // present and add nothing.
    void mergingTheSameSourceAgainAddsNothing()
    {
        UsersFixture fixture;
        const QString source = test::New_User_Store(fixture.folder.file(QStringLiteral("a.dat")));
        test::Insert_Scores(source, test::Awkward_Scores());
        const QString csv = Export_To_File(source, fixture.folder.file(QStringLiteral("a.csv")));
        const QString target = test::New_User_Store(fixture.folder.file(QStringLiteral("target.dat")));
        // The target's own row must stay and must not be mistaken for a source row.
        test::Insert_Scores(target, {Score(QStringLiteral("Cy Lee"), QStringLiteral("Pairs"), 50.0,
                                           QStringLiteral("2026-11-30"))});

        const qint64 rows = test::Awkward_Scores().size();
        // Three sources in one call: the first adds every row, and the CSV copy and the store both
        // find all of them already there.
        QList<MergeReport> reports = Merge_Results(target, {csv, csv, source});
        QCOMPARE(reports.size(), 3);
        QCOMPARE(reports[0].added, rows);
        QCOMPARE(reports[1].added, qint64(0));
        QCOMPARE(reports[1].present, rows);
        QCOMPARE(reports[2].added, qint64(0));
        QCOMPARE(reports[2].present, rows);
        const QList<QStringList> once = test::Stored_Scores(target);
        // The source's rows once, plus the target's own row.
        QCOMPARE(once.size(), rows + 1);

        // In the other order, store first, still nothing is added and the stored rows stay exactly
        // the same.
        reports = Merge_Results(target, {source, csv});
        QCOMPARE(reports[0].added + reports[1].added, qint64(0));
        QCOMPARE(test::Stored_Scores(target), once);
    }

    void phraseResultsJoinOnceWithTheirStoresAndExports()
    {
        // Two computers' students missed and got phrases; one try is on both
        // (the same row), another twice on the first.
        UsersFixture fixture;
        // Builds a per-phrase result in table column order: name, file, phrase number, activity,
        // first try, date and time, as in the phrase export's header.
        const auto tried = [](const char *name, const char *file, int number, int firstTry, const char *time) {
            return QVariantList{QString::fromUtf8(name), QString::fromUtf8(file), number, QStringLiteral("Pairs"),
                                firstTry, QStringLiteral("2026-12-01"), QString::fromLatin1(time)};
        };
        // One try that both computers hold; its file name has a comma, quotes and an accent so
        // that CSV quoting is exercised.
        const QVariantList shared = tried("Zoë O'Neil", "Food, \"más\".spa", 2, 0, "10:00:00");
        const QString first = test::New_User_Store(fixture.folder.file(QStringLiteral("pc1.dat")));
        test::Insert_Scores(first, {Score(QStringLiteral("Zoë O'Neil"), QStringLiteral("Pairs"), 40.0,
                                          QStringLiteral("2026-12-01"))});
        // The first computer holds the shared try twice, and a name starting with "=" that the
        // export must guard.
        test::Insert_Phrase_Results(first, {tried("Zoë O'Neil", "Food, \"más\".spa", 1, 100, "10:00:00"), shared,
                                            shared, tried("=Ann", "Greetings.spa", 3, 0, "11:00:00")});
        const QString second = test::New_User_Store(fixture.folder.file(QStringLiteral("pc2.dat")));
        // The second computer holds the shared try once and a try of its own.
        test::Insert_Phrase_Results(second, {shared, tried("Bo Day", "Greetings.spa", 1, 100, "09:00:00")});

        // Out as their own CSV file, which says what it holds.
        QFile csv(fixture.folder.file(QStringLiteral("pc1-phrases.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // The export reports how many rows it wrote: four, with both copies of the shared try.
        QCOMPARE(Export_Phrase_Results(first, csv), qint64(4));
        // Closed so the bytes are on disk before they are read back.
        csv.close();
        const QByteArray bytes = test::Read_File(csv.fileName());
        // The phrase export has its own header, which is how a merge tells it from a scores
        // export.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFtName,tFile,nPhraseNo,tActivity,nFirstTry,nDate,nTime\r\n"));
        // Csv_Table picks the table from a file's header; its result is compared by address with
        // the tables' own descriptions.
        QCOMPARE(&Csv_Table(bytes), &Phrase_Results_Table());
        QCOMPARE(&Csv_Table(Export_To_Bytes(first)), &Scores_Table());

        // Into a store made before the table (with a result of its own):
        // each row once, as often as it occurs on one computer.
        const QString target = test::New_User_Store(fixture.folder.file(QStringLiteral("teacher.dat")));
        // The teacher's store holds one score of its own before any merge.
        test::Insert_Scores(target, {Score(QStringLiteral("Cy Lee"), QStringLiteral("Pairs"), 50.0,
                                           QStringLiteral("2026-11-30"))});
        {
            store::Connection db(store::MainStoreConnection(target));
            // Dropping the table makes the store look like one made before per-phrase results
            // existed.
            db.execute(QStringLiteral("DROP TABLE tblPhraseResults"));
        }
        // A merge that brings nothing leaves it as it was, without the table.
        const QByteArray older = File_Digest(target);
        // Merging the target's own export adds nothing, and the file must keep its bytes exactly,
        // so the merge must not create the phrase table when no phrase rows come.
        QList<MergeReport> reports =
            Merge_Results(target, {Export_To_File(target, fixture.folder.file(QStringLiteral("own.csv")))});
        QVERIFY2(reports[0].merged && reports[0].added == 0, qPrintable(reports[0].problem));
        QCOMPARE(File_Digest(target), older);
        // First store: four phrase rows added, both copies of the shared try included. Second
        // store: its copy of the shared try counts as present and only Bo's try is added.
        reports = Merge_Results(target, {first, second});
        QCOMPARE(reports[0].phrasesAdded, qint64(4));
        QCOMPARE(reports[1].phrasesAdded, qint64(1));
        QCOMPARE(reports[1].phrasesPresent, qint64(1));
        // The expected rows: the first store's four, then the second store's last row, Bo's try.
        QList<QStringList> expected = test::Stored_Phrase_Results(first);
        expected.append(test::Stored_Phrase_Results(second).last());
        QCOMPARE(test::Stored_Phrase_Results(target), expected);
        // Two scores: the target's own and the one the first store brought.
        QCOMPARE(test::Stored_Scores(target).size(), 2);

        // Again, from the stores and from the export: nothing more.
        reports = Merge_Results(target, {second, csv.fileName(), first});
        for (const MergeReport &report : reports) {
            QVERIFY2(report.merged, qPrintable(report.problem));
            QCOMPARE(report.phrasesAdded, qint64(0));
        }
        // The CSV export finds all four of its rows present, the two equal copies included.
        QCOMPARE(reports[1].phrasesPresent, qint64(4));
        QCOMPARE(test::Stored_Phrase_Results(target), expected);

        // The export alone brings the same rows, value for value, into a
        // new store; a store first into a new store brings its own.
        for (const QStringList &sources : {QStringList{csv.fileName()}, QStringList{first}}) {
            const QString fresh = test::New_User_Store(fixture.folder.file(QStringLiteral("fresh.dat")));
            reports = Merge_Results(fresh, sources + QStringList{second});
            QCOMPARE(reports[0].phrasesAdded, qint64(4));
            QCOMPARE(test::Stored_Phrase_Results(fresh), expected);
            // Removed so the next pass starts from a new store.
            QFile::remove(fresh);
        }

        // A damaged export of them is refused and changes nothing.
        QVERIFY(test::Write_File(fixture.folder.file(QStringLiteral("bad.csv")),
                                 bytes + "Ann,\"Greetings.spa,1,Pairs,0,2026-12-02,10:00:00\r\n"));
        reports = Merge_Results(target, {fixture.folder.file(QStringLiteral("bad.csv"))});
        QVERIFY(!reports[0].merged);
        QCOMPARE(reports[0].problem, Caption(274).arg(6));
        // The refused export adds none of its good rows.
        QCOMPARE(test::Stored_Phrase_Results(target), expected);
    }

    // Equal rows count as often as they occur: the target's single copy matches one of the
    // source's two, and the other is added.
    void equalRowsCountAsOftenAsTheyOccur()
    {
        // Two runs with the same score in the same second are two results.
        UsersFixture fixture;
        const test::ScoreValues run = Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 70.0,
                                            QStringLiteral("2026-12-01"));
        const QString twice = test::New_User_Store(fixture.folder.file(QStringLiteral("twice.dat")));
        test::Insert_Scores(twice, {run, run});
        const QString target = test::New_User_Store(fixture.folder.file(QStringLiteral("target.dat")));
        test::Insert_Scores(target, {run});

        // The source holds the run twice and the target once, so one is present and one is added.
        const QList<MergeReport> reports = Merge_Results(target, {twice});
        QCOMPARE(reports[0].added, qint64(1));
        QCOMPARE(reports[0].present, qint64(1));
        // Two equal rows end up in the target, one for each run.
        QCOMPARE(test::Stored_Scores(target).size(), 2);
    }

    // The target holds 80 as a number; the file writes it as "80.0" and as " 80 ".
    void numberTextsAndNumbersAreTheSameResult()
    {
        // The score column makes a number of a numeric text, so a file that
        // writes "80.0" holds the same result as a store holding 80.
        UsersFixture fixture;
        const QString target = test::New_User_Store(fixture.folder.file(QStringLiteral("target.dat")));
        test::Insert_Scores(target, {Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 80.0,
                                           QStringLiteral("2026-12-01"))});
        const QString csv = fixture.folder.file(QStringLiteral("typed.csv"));
        QVERIFY(test::Write_File(csv, "tName,tActivity,tSubject,textScore,numberScore,nDate,nTime\r\n"
                                      "Ann Lee,Pairs,Food,x,80.0,2026-12-01,10:00:00\r\n"
                                      "Ann Lee,Pairs,Food,x,\" 80 \",2026-12-01,10:00:00\r\n"));
        // The first file row matches the stored 80 and counts as present; the second is another
        // run and is added.
        const QList<MergeReport> reports = Merge_Results(target, {csv});
        QCOMPARE(reports[0].added, qint64(1));  // the second 80 is a second run
        QCOMPARE(reports[0].present, qint64(1));
        const QList<QStringList> rows = test::Stored_Scores(target);
        QCOMPARE(rows.size(), 2);
        // The added row's number column reads back like the stored one, so " 80 " was stored as
        // the number 80 and not as a text.
        QCOMPARE(rows[1][4], rows[0][4]);
    }

    void unreadableSourcesAreRefusedAndChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        // Besides the file's bytes, three values pick a kind: "no results" makes a store with only
        // a users table, "missing" creates no file, and an empty value makes a store under another
        // password.
        QTest::addColumn<QByteArray>("bytes");  // empty: a store under another key
        const QByteArray header = "tName,tActivity,tSubject,textScore,numberScore,nDate,nTime\r\n";
        // Good rows before the damage must not be merged; the refusal covers the whole file.
        QTest::newRow("damaged CSV after good rows")
            << QStringLiteral("broken.csv")
            << header + "Ann,Pairs,Food,x,1,2026-12-01,10:00\r\nBo,Pairs,Food,x,1,2026-12-01,\"10:00\r\n";
        QTest::newRow("a spreadsheet saved as Latin-1")
            << QStringLiteral("latin.csv") << header + "Zo\xEB,Pairs,Food,x,1,2026-12-01,10:00\r\n";
        // The length keeps the NUL bytes, which a C string would cut off.
        QTest::newRow("a picture named .csv") << QStringLiteral("photo.csv") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10);
        QTest::newRow("not a store") << QStringLiteral("notes.dat") << QByteArray("just some text\n");
        QTest::newRow("a store under another key") << QStringLiteral("other.dat") << QByteArray();
        // A store that opens but has no scores table to read from.
        QTest::newRow("a store without results") << QStringLiteral("profiles.dat") << QByteArray("no results");
        // Nothing is created at this path.
        QTest::newRow("missing") << QStringLiteral("missing.dat") << QByteArray("missing");
    }
    void unreadableSourcesAreRefusedAndChangeNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        UsersFixture fixture;
        const QString bad = fixture.folder.file(name);
        if (bytes.isEmpty()) {
            // The same file name and settings as a store of the product, with only the password
            // changed.
            store::StoreDescription other = store::MainStoreConnection(bad);
            other.password = QStringLiteral("another password");
            store::Connection make(other, store::OpenMode::Create);
            make.execute(QStringLiteral("Create table tblscores (tName, tActivity, tSubject, textScore, numberScore,"
                                        " nDate, nTime)"));
        } else if (bytes == "no results") {
            store::Connection make(store::MainStoreConnection(bad), store::OpenMode::Create);
            // A store holding only a users table.
            make.execute(QStringLiteral("Create table tblUsers (tFirstname, tLastname)"));
        } else if (bytes != "missing") {
            // Any other value is written as the file's raw bytes.
            QVERIFY(test::Write_File(bad, bytes));
        }
        // A good source after the bad one checks that a refusal does not stop the sources after
        // it.
        const QString good = test::New_User_Store(fixture.folder.file(QStringLiteral("good.dat")));
        test::Insert_Scores(good, {Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 60.0,
                                         QStringLiteral("2026-12-01"))});
        // The target has a row of its own that must survive unchanged.
        const QString target = test::New_User_Store(fixture.folder.file(QStringLiteral("target.dat")));
        test::Insert_Scores(target, {Score(QStringLiteral("Cy Lee"), QStringLiteral("Pairs"), 50.0,
                                           QStringLiteral("2026-11-30"))});
        const QList<QStringList> before = test::Stored_Scores(target);

        // A bad source first, then a good one, in one call.
        const QList<MergeReport> reports = Merge_Results(target, {bad, good});
        QCOMPARE(reports.size(), 2);
        // Each report names its source, so a refusal can be shown against the right file.
        QCOMPARE(reports[0].source, bad);
        QVERIFY(!reports[0].merged);
        QVERIFY(!reports[0].problem.isEmpty());
        // Nothing is counted as added from a refused source.
        QCOMPARE(reports[0].added, qint64(0));
        QVERIFY(reports[1].merged);
        QCOMPARE(reports[1].added, qint64(1));
        const QList<QStringList> after = test::Stored_Scores(target);
        QCOMPARE(after.size(), before.size() + 1);
        // The target's earlier rows keep their order, and the good source's row comes after them.
        QCOMPARE(after.mid(0, before.size()), before);
    }

    void anUnusableTargetIsRefusedUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("another key") << QStringLiteral("key");
        QTest::newRow("damaged") << QStringLiteral("damaged");
        QTest::newRow("no results table") << QStringLiteral("template");
    }
    // An unusable target, unlike an unreadable source, ends the merge with a StoreError that names
    // the target, and the target must keep every byte.
    void anUnusableTargetIsRefusedUntouched()
    {
        QFETCH(QString, kind);
        UsersFixture fixture;
        const QString source = test::New_User_Store(fixture.folder.file(QStringLiteral("a.dat")));
        test::Insert_Scores(source, test::Awkward_Scores());
        const QString target = fixture.folder.file(QStringLiteral("target.dat"));
        // A target the merge cannot open, because it was made under another password.
        if (kind == QLatin1String("key")) {
            store::StoreDescription other = store::MainStoreConnection(target);
            other.password = QStringLiteral("another password");
            store::Connection make(other, store::OpenMode::Create);
            make.execute(QStringLiteral("Create table tblscores (tName, tActivity, tSubject, textScore, numberScore,"
                                        " nDate, nTime)"));
        } else if (kind == QLatin1String("damaged")) {
            // A new store whose first 16 bytes are overwritten with 'x'.
            QByteArray bytes = test::Read_File(test::New_User_Store(target));
            bytes.replace(0, 16, QByteArray(16, 'x'));
            QVERIFY(test::Write_File(target, bytes));
        } else {
            // A store of the product with its results table dropped.
            test::New_User_Store(target);
            store::Connection connection(store::MainStoreConnection(target));
            connection.execute(QStringLiteral("Drop table tblscores"));
        }
        const QByteArray before = File_Digest(target);
        // The merge is expected to throw; reaching QFAIL means it went on.
        try {
            Merge_Results(target, {source});
            QFAIL("the merge went on");
        } catch (const store::StoreError &error) {
            // The error names the target, not the source.
            QCOMPARE(error.file(), target);
            QVERIFY(!error.message().isEmpty());
        }
        // Refusing the target must not have written to it.
        QCOMPARE(File_Digest(target), before);
    }

    // A merge brings results only: neither a source's users nor its export may change the target's
    // profiles.
    void profilesAreNeverTouched()
    {
        UsersFixture fixture;
        const QString source = test::New_User_Store(fixture.folder.file(QStringLiteral("a.dat")));
        test::Insert_Scores(source, test::Awkward_Scores());
        {
            store::Connection connection(store::MainStoreConnection(source));
            // The source gets a user of its own, which must not come over.
            connection.execute(QStringLiteral(
                "Insert into tblUsers (tFirstname, tLastname, nIcon) values ('Other', 'Computer', 3)"));
        }
        // The target is the store the profile functions work on, so Add_Profile writes into it.
        const QString target = test::New_User_Store(fixture.storePath());
        Add_Profile(QStringLiteral("Teacher"), QStringLiteral("Smith"), QStringLiteral("secret"), 7);
        // A profile without a password, next to one with a password.
        Add_Profile(QStringLiteral("Ann"), QStringLiteral("Lee"), std::nullopt, 2);
        const QStringList profiles = test::User_Table_Texts();
        // Two profiles of five texts each.
        QCOMPARE(profiles.size(), 2 * 5);
        // The export is written before the merge begins, so the merge takes the store and its CSV
        // form in one call.
        Merge_Results(target, {source, Export_To_File(source, fixture.folder.file(QStringLiteral("a.csv")))});
        QCOMPARE(test::User_Table_Texts(), profiles);
    }

    // Fills a new store with rows generated by SQL. Traced for i = 101: "Student 11", "Activity
    // 1", "Subject 1", "101/10", number 0; the text score holds i, so no two rows are equal.
    static QString Store_Of_Many_Results(const QString &path, int rows)
    {
        const QString source = test::New_User_Store(path);
        store::Connection connection(store::MainStoreConnection(source));
        // arg puts the row count into the recursive query's limit.
        connection.execute(QStringLiteral(
            "With recursive n(i) as (Select 1 union all Select i + 1 from n where i < %1)"
            " Insert into tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime)"
            " Select 'Student ' || (i % 30), 'Activity ' || (i % 4), 'Subject ' || (i % 50), i || '/10',"
            " i % 101, '2026-01-01', '10:00:00' from n").arg(rows));
        return source;
    }

    void largeMergesKeepTheIndexes_data()
    {
        QTest::addColumn<bool>("emptyTarget");
        // The indexes are dropped for the merge and made again at its end.
        QTest::newRow("target with results") << false;
        QTest::newRow("empty target") << true;
    }
    // 60000 rows are many enough for the merge to drop the scores indexes and make them again;
    // their names and SQL must be the same afterwards.
    void largeMergesKeepTheIndexes()
    {
        QFETCH(bool, emptyTarget);
        UsersFixture fixture;
        const QString source = Store_Of_Many_Results(fixture.folder.file(QStringLiteral("big.dat")), 60000);
        const QString target = test::New_User_Store(fixture.folder.file(QStringLiteral("target.dat")));
        const test::ScoreValues first = Score(QStringLiteral("Cy Lee"), QStringLiteral("Pairs"), 50.0, QStringLiteral("2026-11-30"));
        if (!emptyTarget)
            test::Insert_Scores(target, {first});
        // Lists each index on tblscores as name:SQL, sorted by name and read-only, so the lists
        // before and after compare directly.
        const auto indexes = [](const QString &path) {
            store::Connection connection(store::MainStoreConnection(path), store::OpenMode::ReadOnly);
            store::Statement query = connection.prepare(
                QStringLiteral("Select name, sql from sqlite_master where type = 'index' and tbl_name = 'tblscores'"
                               " order by name"));
            QStringList found;
            while (query.next())
                found.append(query.text(0) + QLatin1Char(':') + query.text(1));
            return found;
        };
        const QStringList before = indexes(target);
        // A new store has three indexes on tblscores.
        QCOMPARE(before.size(), 3);

        // The same source twice: the first adds every row, and the second must find all of them
        // present with the indexes rebuilt.
        const QList<MergeReport> reports = Merge_Results(target, {source, source});
        QCOMPARE(reports[0].added, qint64(60000));
        QCOMPARE(reports[1].present, qint64(60000));
        QCOMPARE(indexes(target), before);
        QList<QStringList> expected = test::Stored_Scores(source);
        // With the target's own row, that row comes first and the source's rows follow.
        if (!emptyTarget)
            expected.prepend(test::Stored_Scores(target).first());
        QCOMPARE(test::Stored_Scores(target), expected);
        // A full integrity check also compares the indexes with the table, so rebuilt indexes that
        // disagree with it would fail here.
        store::Connection check(store::MainStoreConnection(target), store::OpenMode::ReadOnly);
        store::Statement integrity = check.prepare(QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(integrity.next());
        QCOMPARE(integrity.text(0), QStringLiteral("ok"));
    }

    // A source store with damaged rows is refused as a whole, even by an empty target, which must
    // then hold only the good source's rows.
    void aStoreDamagedInItsRowsIsRefusedWholeByAnEmptyTarget()
    {
        UsersFixture fixture;
        const QString bad = Store_Of_Many_Results(fixture.folder.file(QStringLiteral("bad.dat")), 20000);
        {
            // Its schema still reads; rows amid the results do not. The
            // rows and their indexes share the pages after the template's,
            // in an order the engine chooses: every page of a stretch amid
            // them is damaged, so some rows are, whatever the layout.
            QByteArray bytes = test::Read_File(bad);
            // The middle of the part of the file beyond the template's size, where the generated
            // rows and their indexes lie. For example, a 40 KiB template and a 1 MiB file start
            // the damage at about 532 KiB.
            const qsizetype from = (QFileInfo(Template_Store_Path()).size() + bytes.size()) / 2;
            // The damaged stretch must end well before the end of the file.
            QVERIFY(from + 16384 < bytes.size() - 4096);
            // One spot every 512 bytes over 16 KiB: 32 spots of 64 bytes, so a page of 512 bytes
            // or more that lies in the stretch holds at least one spot.
            for (qsizetype at = from; at < from + 16384; at += 512)
                for (qsizetype i = at; i < at + 64; ++i)
                    bytes[i] = char(bytes[i] ^ 0x5A);
            QVERIFY(test::Write_File(bad, bytes));
        }
        const QString good = test::New_User_Store(fixture.folder.file(QStringLiteral("good.dat")));
        test::Insert_Scores(good, {Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 60.0,
                                         QStringLiteral("2026-12-01"))});
        const QString target = test::New_User_Store(fixture.folder.file(QStringLiteral("target.dat")));

        // The damaged store is refused and the good one after it is still merged.
        const QList<MergeReport> reports = Merge_Results(target, {bad, good});
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0].source, bad);
        QVERIFY(!reports[0].merged);
        QVERIFY(!reports[0].problem.isEmpty());
        QVERIFY(reports[1].merged);
        // None of the damaged store's rows is kept, not even rows read before the damage.
        QCOMPARE(test::Stored_Scores(target), test::Stored_Scores(good));
    }

    // Refused sources, a source that brings values too long, a target the
    // merge fails on half-way: no source merged, so not one byte of the
    // target changes, although the rows to come were many enough for the
    // target's indexes to be dropped.
    void aFailedMergeChangesNoByte_data()
    {
        // Each kind fails the merge in a different way; the test expects the same untouched target
        // from all of them.
        QTest::addColumn<QString>("kind");
        QTest::newRow("a CSV file damaged at its end") << QStringLiteral("csv end");
        QTest::newRow("a CSV file with a value too long") << QStringLiteral("csv long");
        QTest::newRow("a store damaged in its rows") << QStringLiteral("store damaged");
        QTest::newRow("a store with a value too long") << QStringLiteral("store long");
        QTest::newRow("a CSV file of per-phrase results with a value too long") << QStringLiteral("csv phrase long");
        QTest::newRow("a store with a per-phrase value too long") << QStringLiteral("store phrase long");
        QTest::newRow("the target itself") << QStringLiteral("target");
    }
    // The target is the fixture's store, with one score and without the per-phrase table.
    void aFailedMergeChangesNoByte()
    {
        QFETCH(QString, kind);
        UsersFixture fixture;
        const QString target = test::New_User_Store(fixture.storePath());
        test::Insert_Scores(target, {Score(QStringLiteral("Cy Lee"), QStringLiteral("Pairs"), 50.0,
                                           QStringLiteral("2026-11-30"))});
        {
            // A target from before the per-phrase results: the merge makes
            // their table, and must take it away again.
            store::Connection db(store::MainStoreConnection(target));
            db.execute(QStringLiteral("DROP TABLE tblPhraseResults"));
        }
        // The target itself is the source for the "target" kind.
        QString source = target;
        // 60000 rows are enough for the merge to drop the target's indexes before it fails.
        const int rows = 60000;
        // A per-phrase row whose file name is one character over the limit; 'x' takes one byte in
        // UTF-8, so it is also one byte over.
        const QVariantList longPhrase{QStringLiteral("Ann"), QString(MaxResultValueBytes + 1, QLatin1Char('x')), 1,
                                      QStringLiteral("Pairs"), 0, QStringLiteral("2026-12-01"),
                                      QStringLiteral("10:00:00")};
        if (kind == QLatin1String("csv phrase long")) {
            source = fixture.folder.file(QStringLiteral("phrases.csv"));
            QVERIFY(test::Write_File(source, "tName,tFile,nPhraseNo,tActivity,nFirstTry,nDate,nTime\r\n"
                                             "Ann,Food.spa,1,Pairs,0,2026-12-01,10:00:00\r\n"
                                             "Ann," + QByteArray(MaxResultValueBytes + 1, 'x')
                                                 + ",2,Pairs,0,2026-12-01,10:00:00\r\n"));
        } else if (kind == QLatin1String("store phrase long")) {
            source = Store_Of_Many_Results(fixture.folder.file(QStringLiteral("big.dat")), rows);
            // Two over-long phrase rows beside 60000 good scores, so the failure comes from the
            // phrase rows while many score rows are already on their way.
            test::Insert_Phrase_Results(source, {longPhrase, longPhrase});
        } else if (kind.startsWith(QLatin1String("csv"))) {
            const QString store = Store_Of_Many_Results(fixture.folder.file(QStringLiteral("big.dat")), rows);
            source = Export_To_File(store, fixture.folder.file(QStringLiteral("big.csv")));
            QFile file(source);
            QVERIFY(file.open(QIODevice::Append));
            // The "end" kind opens a quote that never closes; the other kind puts an over-long
            // text score on that line.
            file.write(kind.endsWith(QLatin1String("end")) ? "Ann,Pairs,Food,x,1,\"2026-12-01,10:00\r\n"
                                                           : "Ann,Pairs,Food," + QByteArray(MaxResultValueBytes + 1, 'x')
                                                                 + ",1,2026-12-01,10:00\r\n");
        } else if (kind.startsWith(QLatin1String("store"))) {
            source = Store_Of_Many_Results(fixture.folder.file(QStringLiteral("big.dat")), rows);
            if (kind.endsWith(QLatin1String("long"))) {
                // A score whose name is one byte over the limit, inserted after the 60000
                // generated rows, so it is row 60001, which is rows + 1.
                test::Insert_Scores(source, {Score(QString(MaxResultValueBytes + 1, QLatin1Char('x')),
                                                   QStringLiteral("Pairs"), 1.0, QStringLiteral("2026-12-01"))});
            } else {
                // A byte of 32 pages three quarters in: some hold rows, which
                // the merge meets after most of the others.
                QByteArray bytes = test::Read_File(source);
                // Counting 1024-byte blocks, start three quarters into the file: a 4 MiB file has
                // 4096 blocks, so blocks 3072 to 3103 get one changed byte each, at offset 100.
                const qsizetype from = bytes.size() / 1024 * 3 / 4;
                for (qsizetype page = from; page < from + 32; ++page)
                    bytes[page * 1024 + 100] = char(bytes[page * 1024 + 100] ^ 0x5A);
                QVERIFY(test::Write_File(source, bytes));
            }
        }
        // The digest taken after the target is fully prepared and before the merge.
        const QByteArray before = File_Digest(target);

        // A single source, which fails, so no source is merged.
        const QList<MergeReport> reports = Merge_Results(target, {source});
        QCOMPARE(reports.size(), 1);
        QVERIFY(!reports[0].merged);
        // The target merged into itself is refused with caption 333.
        if (kind == QLatin1String("target"))
            QCOMPARE(reports[0].problem, Caption(333));
        else if (kind == QLatin1String("csv long"))
            QCOMPARE(reports[0].problem, Caption(331).arg(rows + 2).arg(QStringLiteral("textScore")).arg(
                                             MaxResultValueBytes + 1).arg(MaxResultValueBytes));
        else if (kind == QLatin1String("store long"))
            QCOMPARE(reports[0].problem, Caption(332).arg(rows + 1).arg(QStringLiteral("tName")).arg(
                                             MaxResultValueBytes + 1).arg(MaxResultValueBytes));
        else if (kind == QLatin1String("csv phrase long"))
            QCOMPARE(reports[0].problem, Caption(331).arg(3).arg(QStringLiteral("tFile")).arg(
                                             MaxResultValueBytes + 1).arg(MaxResultValueBytes));
        else if (kind == QLatin1String("store phrase long"))
            QCOMPARE(reports[0].problem, Caption(521).arg(1).arg(QStringLiteral("tFile")).arg(
                                             MaxResultValueBytes + 1).arg(MaxResultValueBytes));
        else
            QVERIFY(!reports[0].problem.isEmpty());
        // Every failure, including one after the indexes were dropped and the phrase table made,
        // leaves the target byte for byte as it was.
        QCOMPARE(File_Digest(target), before);
        // The merge's working copies and journals are gone too.
        QCOMPARE(Leftovers(fixture), QStringList());
    }

    // Sources that would hang the merge or fill its memory: a pipe, a
    // device and a folder named like exports, a store whose results are an
    // endless view.
    void sourcesThatNeverEndAreRefused_data()
    {
        // Each kind names a source that never ends or cannot be read as a file.
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << QStringLiteral("fifo");
        QTest::newRow("a link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("an endless view") << QStringLiteral("view");
    }
    void sourcesThatNeverEndAreRefused()
    {
        QFETCH(QString, kind);
        UsersFixture fixture;
        // The name is one an export would have, so the name alone does not give the source away.
        QString source = fixture.folder.file(QStringLiteral("class.csv"));
        if (kind == QLatin1String("fifo")) {
            // A named pipe that nothing writes to; reading it would wait for ever.
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            // A link to a device that gives zero bytes without end.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), source));
        } else if (kind == QLatin1String("folder")) {
            // A folder with the name of a CSV file.
            QVERIFY(QDir().mkdir(source));
        } else {
            // A store whose tblscores is a view over a recursive query with no limit, so reading
            // it would never run out of rows.
            source = fixture.folder.file(QStringLiteral("endless.dat"));
            store::Connection make(store::MainStoreConnection(source), store::OpenMode::Create);
            make.execute(QStringLiteral(
                "Create view tblscores as With recursive n(i) as (Select 1 union all Select i + 1 from n)"
                " Select 'Ann' as tName, 'Pairs' as tActivity, 'Food' as tSubject, 'x' as textScore,"
                " i as numberScore, '2026-12-01' as nDate, '10:00' as nTime from n"));
        }
        const QString good = test::New_User_Store(fixture.folder.file(QStringLiteral("good.dat")));
        test::Insert_Scores(good, {Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 60.0,
                                         QStringLiteral("2026-12-01"))});
        const QString target = test::New_User_Store(fixture.storePath());

        // The endless source first, then a good one that must still be merged.
        const QList<MergeReport> reports = Merge_Results(target, {source, good});
        QCOMPARE(reports.size(), 2);
        QVERIFY(!reports[0].merged);
        // The view is stopped by the store's own too-much-work text; the file kinds get caption
        // 281.
        QVERIFY(reports[0].problem.contains(kind == QLatin1String("view") ? store::Store_Texts().tooMuchWork
                                                                          : Caption(281)));
        QVERIFY(reports[1].merged);
        // The target holds just the good source's rows.
        QCOMPARE(test::Stored_Scores(target), test::Stored_Scores(good));
    }

    // Indexes that disagree with their table (which a quick check does not
    // see): the target counts the rows the table holds and checks whole.
    void aSourceWhoseIndexesLieGivesTheTableRows()
    {
        // 3000 generated rows.
        UsersFixture fixture;
        const QString source = Store_Of_Many_Results(fixture.folder.file(QStringLiteral("lying.dat")), 3000);
        // Each statement runs on a connection of its own, which closes before the next statement
        // runs.
        const auto execute = [&source](const QString &sql) {
            store::Connection connection(store::MainStoreConnection(source));
            connection.execute(sql);
        };
        QStringList entries;
        {
            store::Connection connection(store::MainStoreConnection(source));
            // The schema entries of the named indexes, each value quoted as an SQL literal so the
            // entries can be inserted again as they were.
            store::Statement query = connection.prepare(QStringLiteral(
                "Select quote(type), quote(name), quote(tbl_name), rootpage, quote(sql) from sqlite_master"
                " where type = 'index' and tbl_name = 'tblscores' and sql is not null"));
            while (query.next())
                entries.append(QStringLiteral("%1, %2, %3, %4, %5")
                                   .arg(query.text(0), query.text(1), query.text(2), query.text(3), query.text(4)));
        }
        // There must be indexes to tamper with, or the test proves nothing.
        QVERIFY(!entries.isEmpty());
        // The indexes leave the schema but keep their pages; rows go; the
        // indexes come back with entries for the rows gone.
        execute(QStringLiteral("PRAGMA writable_schema = ON; Delete from sqlite_master where type = 'index'"
                               " and tbl_name = 'tblscores' and sql is not null"));
        // With the indexes hidden, deleting rows leaves their pages still listing all 3000 rows.
        execute(QStringLiteral("Delete from tblscores where rowid > 1000"));
        // Putting the entries back brings back indexes that list 2000 rows the table no longer
        // has.
        for (const QString &entry : std::as_const(entries))
            execute(QStringLiteral("PRAGMA writable_schema = ON; Insert into sqlite_master values (%1)").arg(entry));
        {
            store::Connection check(store::MainStoreConnection(source), store::OpenMode::ReadOnly);
            // The quick check does not compare the indexes with the table, so it still says "ok".
            store::Statement quick = check.prepare(QStringLiteral("PRAGMA quick_check"));
            QVERIFY(quick.next());
            QCOMPARE(quick.text(0), QStringLiteral("ok"));
            // The full check does see the disagreement.
            QVERIFY(Integrity(source) != QStringLiteral("ok"));
        }
        const QString target = test::New_User_Store(fixture.storePath());

        // The merge must take the rows the table holds, not what the indexes list.
        const QList<MergeReport> reports = Merge_Results(target, {source});
        QVERIFY2(reports.value(0).merged, qPrintable(reports.value(0).problem));
        // Exactly 1000: rows 1 to 1000 were kept.
        QCOMPARE(reports[0].added, qint64(1000));
        QCOMPARE(Integrity(target), QStringLiteral("ok"));
        store::Connection check(store::MainStoreConnection(target), store::OpenMode::ReadOnly);
        // The target's rows are counted both plainly and with a filter on the name, and both
        // counts must be 1000.
        for (const QString &count : {QStringLiteral("Select count(*) from tblscores"),
                                     QStringLiteral("Select count(*) from tblscores where tName like 'Student%'")}) {
            store::Statement query = check.prepare(count);
            QVERIFY(query.next());
            QCOMPARE(query.integer(0), qint64(1000));
        }
    }

    // A store written in write-ahead mode with rows still in its log: every
    // row comes over, and the target keeps its rollback journal.
    void aSourceInWriteAheadModeGivesEveryRow()
    {
        UsersFixture fixture;
        // 2000 generated rows, written in the store's default journal mode.
        const QString source = Store_Of_Many_Results(fixture.folder.file(QStringLiteral("wal.dat")), 2000);
        store::Connection writer(store::MainStoreConnection(source));
        // In write-ahead mode, with automatic checkpoints off, the changes that follow stay in the
        // -wal file.
        writer.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        writer.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        // The writer connection stays open until the end of the test, so its log is not written
        // back into the main file before the merge reads the store.
        writer.execute(QStringLiteral("Delete from tblscores where rowid <= 500"));
        // More rows through another connection, also kept in the log.
        test::Insert_Scores(source, test::Awkward_Scores());
        QVERIFY(QFileInfo(source + QStringLiteral("-wal")).size() > 0);
        const QList<QStringList> expected = test::Stored_Scores(source);
        // 1500 generated rows are left after the delete, plus the awkward rows.
        QCOMPARE(expected.size(), 1500 + test::Awkward_Scores().size());
        const QString target = test::New_User_Store(fixture.storePath());

        const QList<MergeReport> reports = Merge_Results(target, {source});
        QVERIFY2(reports.value(0).merged, qPrintable(reports.value(0).problem));
        // The target gets the rows in the log as well as those in the main file.
        QCOMPARE(test::Stored_Scores(target), expected);
        store::Connection check(store::MainStoreConnection(target), store::OpenMode::ReadOnly);
        store::Statement mode = check.prepare(QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(mode.next());
        // The target keeps the "delete" rollback journal mode and does not take the source's
        // write-ahead mode.
        QCOMPARE(mode.text(0), QStringLiteral("delete"));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral("-wal")));
        QCOMPARE(Integrity(target), QStringLiteral("ok"));
    }

    // Long jobs tell their progress: rows done of rows, to the end.
    void longJobsTellTheirProgress_data()
    {
        // Three long jobs, plus one export too small to report any progress.
        QTest::addColumn<QString>("job");
        QTest::newRow("export") << QStringLiteral("export");
        QTest::newRow("merge of a store") << QStringLiteral("store");
        QTest::newRow("merge of a CSV file") << QStringLiteral("csv");
        QTest::newRow("a small export") << QStringLiteral("small");
    }
    void longJobsTellTheirProgress()
    {
        QFETCH(QString, job);
        UsersFixture fixture;
        // Progress_From_Rows - 1 rows stays just under the threshold; the other jobs use 12345
        // rows.
        const qint64 rows = job == QLatin1String("small") ? Progress_From_Rows - 1 : 12345;
        const QString store = Store_Of_Many_Results(fixture.folder.file(QStringLiteral("class.dat")), int(rows));
        // The CSV file is written before the sink exists, so that export does not appear in what
        // the sink records.
        const QString csv = Export_To_File(store, fixture.folder.file(QStringLiteral("class.csv")));
        QList<std::tuple<QString, qint64, qint64>> told;
        // Records every call as the file, the rows done and the total rows.
        const ProgressSink sink = [&told](const QString &file, qint64 done, qint64 total) {
            told.append({file, done, total});
        };
        QString file = store;
        if (job == QLatin1String("export") || job == QLatin1String("small")) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            // Export_Results returns the number of rows written.
            QCOMPARE(Export_Results(store, buffer, ResultSelection{}, sink), rows);
        } else {
            file = job == QLatin1String("csv") ? csv : store;
            const QString target = test::New_User_Store(fixture.storePath());
            // The merge's report gives the rows added.
            QCOMPARE(Merge_Results(target, {file}, sink).value(0).added, rows);
        }
        if (job == QLatin1String("small")) {
            // Below the threshold the sink is never called.
            QVERIFY(told.isEmpty());
            return;
        }
        // Between 50 and 102 calls.
        QVERIFY(told.size() >= 50 && told.size() <= 102);
        qint64 last = -1;
        // Every call names the job's file and the full row count, and the rows done rise strictly
        // from one call to the next.
        for (const auto &[name, done, total] : told) {
            QCOMPARE(name, file);
            QCOMPARE(total, rows);
            QVERIFY(done > last);
            last = done;
        }
        // The first call reports 0 rows done and the last reports all of them.
        QCOMPARE(std::get<1>(told.first()), qint64(0));
        QCOMPARE(last, rows);
    }

    void exportOfAListingTakesItsRows()
    {
        UsersFixture fixture;
        const QString store = test::New_User_Store(fixture.storePath());
        test::Insert_Scores(store, {Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 10.0, QStringLiteral("2026-12-01")),
                                    Score(QStringLiteral("Bo Day"), QStringLiteral("Pairs"), 20.0, QStringLiteral("2026-12-01")),
                                    Score(QStringLiteral("Ann Lee"), QStringLiteral("Memory"), 30.0, QStringLiteral("2026-12-01")),
                                    Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 40.0, QStringLiteral("2026-12-02"))});
        ResultSelection selection;
        // A listing of one student in one activity: first holds the student, second the activity.
        selection.query = ResultQuery::StudentActivity;
        selection.first = QStringLiteral("Ann Lee");
        selection.second = QStringLiteral("Pairs");
        QList<QStringList> rows;
        QVERIFY(Read(Export_To_Bytes(store, selection), &rows));
        // Of four rows only Ann Lee's two Pairs runs match; Bo Day's row and Ann Lee's Memory run
        // are left out.
        QCOMPARE(rows.size(), 2);
        // The fifth column is numberScore: 10 from the first day, then 40 from the second.
        QCOMPARE(rows[0][4], QStringLiteral("n:10"));
        QCOMPARE(rows[1][4], QStringLiteral("n:40"));

        QList<QStringList> all;
        QVERIFY(Read(Export_To_Bytes(store), &all));
        // With an empty selection the export takes all four rows.
        QCOMPARE(all.size(), 4);
    }

    void exportToADeviceThatRefusesFails()
    {
        UsersFixture fixture;
        const QString store = test::New_User_Store(fixture.storePath());
        test::Insert_Scores(store, test::Awkward_Scores());
        QBuffer closed;  // never opened: every write fails
        // A write that fails throws FileError.
        QVERIFY_THROWS_EXCEPTION(FileError, Export_Results(store, closed));
    }

    void summaryPerStudentAndActivity()
    {
        // The summary gives one line per student and activity, sorted by student and then by
        // activity.
        UsersFixture fixture;
        const QString store = test::New_User_Store(fixture.storePath());
        test::Insert_Scores(store, {
            Score(QStringLiteral("Bo Day"), QStringLiteral("Pairs"), 40.0, QStringLiteral("2026-12-03")),
            Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 50.0, QStringLiteral("2026-12-01")),
            Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 70.0, QStringLiteral("2026-12-05")),
            // Written by other activities: no number, a text, off the scale.
            Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), QVariant(), QStringLiteral("2026-12-02")),
            Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), QStringLiteral("gold"), QStringLiteral("2026-12-04")),
            Score(QStringLiteral("Ann Lee"), QStringLiteral("Pairs"), 140.0, QStringLiteral("2026-11-01")),
            Score(QStringLiteral("Ann Lee"), QStringLiteral("Memory"), QVariant(), QStringLiteral("2026-10-01")),
        });
        const QList<SummaryLine> lines = Summarise_Results(store);
        // Ann Lee in Memory, Ann Lee in Pairs, Bo Day in Pairs.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].student, QStringLiteral("Ann Lee"));
        QCOMPARE(lines[0].activity, QStringLiteral("Memory"));
        QCOMPARE(lines[0].runs, qint64(1));
        // A run without a number gives no average.
        QVERIFY(!lines[0].average);
        QCOMPARE(lines[1].activity, QStringLiteral("Pairs"));
        // All five Pairs runs count as runs, even those without a usable number.
        QCOMPARE(lines[1].runs, qint64(5));
        // The latest date, not the date of the last row inserted.
        QCOMPARE(lines[1].lastDate, QStringLiteral("2026-12-05"));
        // The average takes only 50 and 70, giving 60; the null, the text "gold" and 140, which is
        // off the scale, are left out.
        QCOMPARE(*lines[1].average, 60.0);
        QCOMPARE(lines[2].student, QStringLiteral("Bo Day"));
        QCOMPARE(*lines[2].average, 40.0);
    }

    // ---- What the chart draws ----

    void resultTimes_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // The expected time is formatted to the second; an empty string means no time could be
        // read.
        QTest::addColumn<QString>("expected");  // "" when unreadable
        QTest::newRow("as the activities write") << "2026-12-01" << "10:05:09" << "2026-12-01 10:05:09";
        // An hour without a leading zero, with no seconds, is read as 09:05:00.
        QTest::newRow("hours and minutes") << "2026-12-01" << "9:05" << "2026-12-01 09:05:00";
        QTest::newRow("no time") << "2026-12-01" << "" << "2026-12-01 00:00:00";
        // A time that cannot be read falls back to the start of the day without losing the date.
        QTest::newRow("unreadable time keeps the day") << "2026-12-01" << "noon" << "2026-12-01 00:00:00";
        QTest::newRow("date with time") << "2026-12-01T10:05:00" << "" << "2026-12-01 10:05:00";
        // When the date field carries its own time, the time field is not used.
        QTest::newRow("date, blank, time") << "2026-12-01 10:05" << "ignored" << "2026-12-01 10:05:00";
        // A day number with no fraction gives the start of the day shown.
        QTest::newRow("day number") << "46357" << "" << "2026-12-01 00:00:00";
        // The fraction is the time of day: 0.75 × 24 = 18 hours.
        QTest::newRow("day number with its time") << "46357.75" << "" << "2026-12-01 18:00:00";
        // A time field given as a fraction: 0.5 × 24 = 12 hours.
        QTest::newRow("day number, time as a fraction") << "46357" << "0.5" << "2026-12-01 12:00:00";
        QTest::newRow("no date") << "" << "10:00:00" << "";
        QTest::newRow("words") << "yesterday" << "" << "";
        // A date that does not exist is refused, not moved to a day that does.
        QTest::newRow("not a day") << "2026-02-30" << "" << "";
        QTest::newRow("day number out of range") << "99999999" << "" << "";
    }
    void resultTimes()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, expected);
        const std::optional<QDateTime> when = Result_Time(date, time);
        // No result is formatted as an empty string, so both cases compare with one QCOMPARE.
        QCOMPARE(when ? when->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), expected);
    }

    void chartDrawsScoredRowsInTimeOrder()
    {
        UsersFixture fixture;
        // Nine rows given in no time order; the comments mark which ones the chart leaves out.
        const QList<ChartRow> rows{
            {QStringLiteral("60"), QStringLiteral("2026-12-03"), QStringLiteral("09:00:00")},   // 0
            {QStringLiteral("40"), QStringLiteral("2026-12-01"), QStringLiteral("10:00:00")},   // 1
            {QString(), QStringLiteral("2026-12-02"), QStringLiteral("10:00:00")},               // 2 no number
            {QStringLiteral("gold"), QStringLiteral("2026-12-02"), QStringLiteral("10:00:00")},  // 3 a text
            {QStringLiteral("140"), QStringLiteral("2026-12-02"), QStringLiteral("10:00:00")},   // 4 off the scale
            {QStringLiteral("90"), QStringLiteral("someday"), QStringLiteral("10:00:00")},       // 5 no date
            {QStringLiteral("100"), QStringLiteral("2026-12-03"), QStringLiteral("09:00:00")},  // 6 same time as 0
            {QStringLiteral("0"), QStringLiteral("2026-12-02"), QStringLiteral("08:00:00")},    // 7
            {QStringLiteral("55.5"), QStringLiteral("2026-12-04"), QString()},                  // 8
        };
        // Only rows with a number on the scale and a readable time are drawn, in time order; rows
        // 0 and 6 share a time and keep their row order.
        const ChartSeries series = Chart_Series(rows);
        QList<int> order;
        for (const ChartPoint &point : series.points)
            order.append(point.row);
        // 12-01 10:00, then 12-02 08:00, then 12-03 09:00 twice, then 12-04 00:00.
        QCOMPARE(order, (QList<int>{1, 7, 0, 6, 8}));
        // The third point drawn is row 0, with its score of 60.
        QCOMPARE(series.points[2].score, 60.0);
        // Rows 2, 3, 4 and 5 are not drawn: no number, a text, off the scale, no date.
        QCOMPARE(series.notDrawn, 4);

        const ChartFacts facts = Chart_Facts(series);
        QCOMPARE(facts.runs, 5);
        QCOMPARE(facts.first, 40.0);
        QCOMPARE(facts.last, 55.5);
        QCOMPARE(facts.best, 100.0);
        // (40 + 0 + 60 + 100 + 55.5) / 5 = 255.5 / 5 = 51.1.
        QCOMPARE(facts.average, 51.1);
        // The first drawn time, in UTC.
        QCOMPARE(facts.firstTime, QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC));

        const QString text = Chart_Facts_Text(facts);
        // The text must show the run count, the first and last scores with their times, the best,
        // the average and the 4 rows not drawn.
        for (const QString &part : {QStringLiteral("5"), QStringLiteral("40"), QStringLiteral("55.5"),
                                    QStringLiteral("100"), QStringLiteral("51.1"), QStringLiteral("2026-12-01 10:00"),
                                    QStringLiteral("2026-12-04 00:00"), QStringLiteral("4")})
            QVERIFY2(text.contains(part), qPrintable(text));
        // A '%' left in the text would be a placeholder that was never filled.
        QVERIFY(!text.contains(QLatin1Char('%')));
    }

    void chartFactsInBothLanguages_data()
    {
        QTest::addColumn<QString>("code");
        // The average of 50 and 75 is 62.5, written with the decimal separator expected for that
        // row.
        QTest::addColumn<QString>("average");
        QTest::newRow("English") << QStringLiteral("kzrspa") << QStringLiteral("62.5");
        QTest::newRow("Spanish") << QStringLiteral("kzreng") << QStringLiteral("62,5");
    }
    void chartFactsInBothLanguages()
    {
        QFETCH(QString, code);
        QFETCH(QString, average);
        // The captions of this test come from the program folder set up with code.
        test::ProgramFolder folder(code);
        // Two drawn runs without a time, so each point falls at midnight.
        const ChartSeries two = Chart_Series({{QStringLiteral("50"), QStringLiteral("2026-12-01"), QString()},
                                              {QStringLiteral("75"), QStringLiteral("2026-12-02"), QString()}});
        const QString text = Chart_Facts_Text(Chart_Facts(two));
        // Caption 260 filled with the run count, the first score and time, the last score and
        // time, the best score and the average.
        QCOMPARE(text, Caption(260).arg(QStringLiteral("2"), QStringLiteral("50"), QStringLiteral("2026-12-01 00:00"),
                                        QStringLiteral("75"), QStringLiteral("2026-12-02 00:00"), QStringLiteral("75"),
                                        average));
        // A series with no points gives caption 262.
        QCOMPARE(Chart_Facts_Text(Chart_Facts(ChartSeries{})), Caption(262));
        const ChartSeries one = Chart_Series({{QStringLiteral("50"), QStringLiteral("2026-12-01"), QString()},
                                              {QString(), QStringLiteral("2026-12-01"), QString()}});
        // One drawn point and one row not drawn: caption 261 with the single score and its time,
        // then caption 264 after a space.
        QCOMPARE(Chart_Facts_Text(Chart_Facts(one)),
                 Caption(261).arg(QStringLiteral("50"), QStringLiteral("2026-12-01 00:00")) + QLatin1Char(' ')
                     + Caption(264));
    }
};

// QTEST_GUILESS_MAIN makes a main that runs every test of the class without a GUI application
// object.
QTEST_GUILESS_MAIN(tst_Results)
#include "tst_results.moc"

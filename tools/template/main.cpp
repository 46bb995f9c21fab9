// Builds the template stores "Lumivera.tpl" and "custom.tpl" from the
// readable sources of content/template.

#include "CaptionUse.h"
#include "Captions.h"
#include "Connections.h"
#include "PhraseResultsTable.h"
#include "Store.h"
#include "TextTable.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace lumi;
using namespace lumi::tools;

namespace {

// Reads a whole file as UTF-8 text, as for the SQL scripts run on a new store; a file that cannot
// be opened throws with its path and Qt's reason.
QString Read_Text(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SourceError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Column 0 holds the caption number, so row i must read i + 1: a gap, a duplicate or a non-number
// (toInt gives 0) stops the build. That order is what lets rows[n - 1] below stand for caption n,
// and rows[7] and rows[43] for captions 8 and 44. Every column after the number is checked.
void Check_Captions(const TextTable &captions)
{
    for (qsizetype i = 0; i < captions.rows.size(); ++i) {
        if (captions.rows[i].value(0).toInt() != i + 1)
            throw SourceError(QStringLiteral("captions.tsv: row %1 is numbered '%2'").arg(i + 1).arg(captions.rows[i].value(0)));
    }
    if (captions.rows.size() < 149)
        throw SourceError(QStringLiteral("captions.tsv: %1 captions, at least 149 needed").arg(captions.rows.size()));
    for (int n : Used_Caption_Numbers()) {
        for (int column = 1; column < captions.header.size(); ++column) {
            if (captions.rows[n - 1][column].trimmed().isEmpty())
                throw SourceError(QStringLiteral("captions.tsv: caption %1 is empty in column %2").arg(n).arg(captions.header[column]));
        }
    }
    for (int column = 1; column < captions.header.size(); ++column) {
        if (captions.rows[7][column] == captions.rows[43][column])
            throw SourceError(QStringLiteral("captions.tsv: captions 8 and 44 must differ (%1)").arg(captions.header[column]));
    }
}

// Builds one prepared INSERT naming the header columns from firstColumn on, then binds it again
// for each row. Parameter positions start at 1: with firstColumn 1 and a header of number, en, de,
// en goes to parameter 1 and de to parameter 2. A column whose header begins with b is bound as an
// integer from toInt, so a non-number there is stored as 0; every other column is bound as text.
void Insert_Rows(store::Connection &db, const QString &table, const TextTable &source, int firstColumn)
{
    QStringList columns, marks;
    for (int c = firstColumn; c < source.header.size(); ++c) {
        columns << store::Quote_Identifier(source.header[c]);
        marks << QStringLiteral("?");
    }
    store::Statement insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(table, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))));
    for (const QStringList &row : source.rows) {
        // Returns the statement to its start before the next row's values are bound.
        insert.reset();
        for (int c = firstColumn; c < source.header.size(); ++c) {
            const QString &value = row[c];
            if (source.header[c].startsWith(QLatin1Char('b')))
                insert.bind(c - firstColumn + 1, qint64(value.toInt()));
            else
                insert.bind(c - firstColumn + 1, value);
        }
        insert.run();
    }
}

// The old file is removed first, so that no earlier file is left at the path when the store is
// created there.
store::Connection Create_Store(const store::StoreDescription &description)
{
    QFile::remove(description.path);
    return store::Connection(description, store::OpenMode::Create);
}

// All four sources are read and checked before any file is written, so a bad source throws without
// touching out. The store is built under out.part and renamed to out only after the inner block
// has closed its connection. The old out is removed first because QFile::rename does not replace
// an existing file.
void Build_Main(const QString &content, const QString &out)
{
    const TextTable captions = Read_Text_Table(content + QStringLiteral("/captions.tsv"));
    Check_Captions(captions);
    const TextTable menu = Read_Text_Table(content + QStringLiteral("/menu.tsv"));
    const TextTable messages = Read_Text_Table(content + QStringLiteral("/messages.tsv"));
    const TextTable tips = Read_Text_Table(content + QStringLiteral("/tips.tsv"));
    for (const QStringList &row : tips.rows) {
        for (const QString &tip : row) {
            if (tip.trimmed().isEmpty())
                throw SourceError(QStringLiteral("tips.tsv: every tip must have a text"));
        }
    }

    const QString temporary = out + QStringLiteral(".part");
    {
        store::Connection db = Create_Store(store::MainStoreConnection(temporary));
        db.execute(Read_Text(content + QStringLiteral("/template.sql")));
        // Defined once for the activities, the results tool and the centre.
        store::Create_Phrase_Results_Table(db);
        // tblTips gets one TEXT column per header name of tips.tsv, so adding a language column to
        // the file adds a column to the table.
        QStringList tipColumns;
        for (const QString &code : tips.header)
            tipColumns << store::Quote_Identifier(code) + QStringLiteral(" TEXT");
        db.execute(QStringLiteral("CREATE TABLE tblTips (%1)").arg(tipColumns.join(QLatin1String(", "))));
        // All rows go in one transaction. Captions skip their number column; the other tables take
        // every column.
        store::In_Transaction(db, [&] {
            Insert_Rows(db, QStringLiteral("tblCaptions"), captions, 1);
            Insert_Rows(db, QStringLiteral("tblMenu"), menu, 0);
            Insert_Rows(db, QStringLiteral("tblSystemMessages"), messages, 0);
            Insert_Rows(db, QStringLiteral("tblTips"), tips, 0);
        });
    }
    QFile::remove(out);
    if (!QFile::rename(temporary, out))
        throw SourceError(QStringLiteral("cannot write %1").arg(out));
}

// Uses the same write-then-rename steps as Build_Main, with only custom.sql run on a new subject
// store.
void Build_Custom(const QString &content, const QString &out)
{
    const QString temporary = out + QStringLiteral(".part");
    {
        store::Connection db = Create_Store(store::Subject_Connection_String(temporary));
        db.execute(Read_Text(content + QStringLiteral("/custom.sql")));
    }
    QFile::remove(out);
    if (!QFile::rename(temporary, out))
        throw SourceError(QStringLiteral("cannot write %1").arg(out));
}

// Every caption number the sources use needs a text in every language.
void Check_Caption_Uses(const QString &content, const QStringList &folders, const QString &stamp)
{
    // Reads captions.tsv again, since this check can run without Build_Main. Each problem becomes
    // its own indented line of the single error.
    const TextTable captions = Read_Text_Table(content + QStringLiteral("/captions.tsv"));
    const QStringList problems = Caption_Use_Problems(captions, Caption_Uses(folders));
    if (!problems.isEmpty())
        throw SourceError(QStringLiteral("captions.tsv:\n  ") + problems.join(QStringLiteral("\n  ")));
    // The stamp is created or emptied only after the check has passed, so a failed check leaves
    // any earlier stamp as it was. An empty stamp path skips this step.
    if (!stamp.isEmpty()) {
        QFile file(stamp);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw SourceError(QStringLiteral("cannot write %1").arg(stamp));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds Lumivera.tpl and custom.tpl from text sources."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("content"), QStringLiteral("Folder of the sources."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("main"), QStringLiteral("Template store to write."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("custom"), QStringLiteral("Virtual subject template to write."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("sources"),
                      QStringLiteral("Folder of program sources whose caption numbers must all have texts (repeatable)."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("stamp"), QStringLiteral("File to touch once the sources passed the check."),
                      QStringLiteral("file")});
    parser.process(app);
    // --content is always needed, together with --main, --custom or --sources; otherwise the help
    // text is printed and the exit code is 2.
    const bool build = parser.isSet(QStringLiteral("main")) || parser.isSet(QStringLiteral("custom"));
    if (!parser.isSet(QStringLiteral("content")) || (!build && !parser.isSet(QStringLiteral("sources")))) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    try {
        const QString content = parser.value(QStringLiteral("content"));
        // The caption check runs before either store is built, so a failing check writes no store.
        // Any std::exception, SourceError included, ends the program with its message and exit
        // code 1.
        if (parser.isSet(QStringLiteral("sources")))
            Check_Caption_Uses(content, parser.values(QStringLiteral("sources")), parser.value(QStringLiteral("stamp")));
        if (parser.isSet(QStringLiteral("main")))
            Build_Main(content, parser.value(QStringLiteral("main")));
        if (parser.isSet(QStringLiteral("custom")))
            Build_Custom(content, parser.value(QStringLiteral("custom")));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "lumivera-template: %s\n", error.what());
        return 1;
    }
    return 0;
}

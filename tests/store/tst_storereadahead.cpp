// Store reads done ahead on a worker thread: a reader gets through a
// RowSource exactly the rows it would read now, and reads now whenever the
// file is not the one that was read.

#include "FileIdentity.h"
#include "Store.h"
#include "StoreReadAhead.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

using namespace lumi;
using namespace lumi::store;

namespace {

// The queries are named to StoreReadAhead and to RowSource by these exact strings.
const QString AllRows = QStringLiteral("SELECT * FROM t ORDER BY n");
const QString Texts = QStringLiteral("SELECT s FROM t ORDER BY n");

// Everything a reader can ask of each row, through the accessors readers use.
QStringList Dump(Rows &rows)
{
    QStringList lines;
    // The first line records the column count and the indexes of n, of S in a different case, and
    // of a column that does not exist, so column lookups are compared too.
    lines << QStringLiteral("columns %1 n=%2 S=%3 none=%4")
                 .arg(rows.columnCount())
                 .arg(rows.columnIndex(QStringLiteral("n")))
                 .arg(rows.columnIndex(QStringLiteral("S")))
                 .arg(rows.columnIndex(QStringLiteral("none")));
    // One line per row follows, so a dump has one line more than it has rows.
    while (rows.next()) {
        QString line;
        // Each column shows whether it is NULL, its text with NULL text marked apart from empty
        // text, its integer, its bytes in hex and whether those bytes are null. Recorded rows must
        // therefore match a statement in every accessor.
        for (int i = 0; i < rows.columnCount(); ++i)
            line += QStringLiteral("[%1|%2|%3|%4|%5]")
                        .arg(rows.isNull(i))
                        .arg(rows.text(i).isNull() ? QStringLiteral("<null>") : rows.text(i))
                        .arg(rows.integer(i))
                        .arg(QString::fromLatin1(rows.blob(i).toHex()))
                        .arg(rows.blob(i).isNull());
        lines << line;
    }
    return lines;
}

QStringList Dump_Now(const StoreDescription &store, const QString &sql)
{
    // The reference: the same query read straight from the file, without any read-ahead.
    Connection db(store, OpenMode::ReadOnly);
    Rows rows(db.prepare(sql));
    return Dump(rows);
}

// Files written just now are not read ahead (their times could hide a
// second write); the stores of these tests are made old.
void Make_Old(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The modification time is set an hour back; a failed check returns from this helper only.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

}  // namespace

class tst_StoreReadAhead : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Makes a store at name with rows rows in table t and returns its description, always with the
    // password "secret".
    StoreDescription newStore(const QString &name, int rows = 3)
    {
        const StoreDescription store{m_dir.filePath(name), QStringLiteral("secret")};
        QFile::remove(store.path);
        Connection db(store, OpenMode::Create);
        db.execute(QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, s TEXT, b BLOB, r REAL)"));
        Statement insert = db.prepare(QStringLiteral("INSERT INTO t (s, b, r) VALUES (?, ?, ?)"));
        // The values cycle over row % 3. Row 0 gets "row 0 ñ" and three bytes including 0x00 and
        // 0xff; row 1 gets empty text and NULL bytes; row 2 gets NULL text and the integer 42 in
        // b. Column r holds row + 0.25.
        for (int row = 0; row < rows; ++row) {
            insert.reset();
            // Text, empty text and no text; bytes, no bytes and a number
            // where bytes are read.
            if (row % 3 == 2)
                insert.bindNull(1);
            else
                insert.bind(1, row % 3 ? QString(QStringLiteral("")) : QStringLiteral("row %1 ñ").arg(row));
            if (row % 3 == 1)
                insert.bindNull(2);
            else if (row % 3 == 2)
                insert.bind(2, qint64(42));
            else
                insert.bind(2, QByteArray("\x00\x01\xff", 3));
            insert.bind(3, row + 0.25);
            insert.run();
        }
        return store;
    }

    void addRow(const StoreDescription &store)
    {
        // Adds one row with only s set, so a three-row store then reads four.
        Connection db(store);
        db.execute(QStringLiteral("INSERT INTO t (s) VALUES ('added')"));
    }

private slots:
    // Each test installs a StoreReadAhead that lives on its stack; clearing it after every test
    // keeps the next test from reaching a destroyed object.
    void cleanup() { Set_Store_Read_Ahead(nullptr); }

    void rowsReadAheadAreTheRowsReadNow()
    {
        const StoreDescription store = newStore(QStringLiteral("same.db"), 7);
        Make_Old(store.path);
        const QStringList now = Dump_Now(store, AllRows);
        // Seven rows plus the header line.
        QCOMPARE(now.size(), 8);

        StoreReadAhead ahead;
        // The plan pairs the store with both queries.
        ahead.Start({{store, {AllRows, Texts}}});
        QVERIFY(ahead.Has(store));
        Set_Store_Read_Ahead(&ahead);
        // RowSource finds the installed read-ahead and takes the recorded rows instead of opening
        // the file.
        RowSource source(store);
        Rows all = source.query(AllRows);
        QCOMPARE(Dump(all), now);
        Rows texts = source.query(Texts);
        QCOMPARE(Dump(texts), Dump_Now(store, Texts));
        // Given once: a second reader reads the file itself.
        QVERIFY(!ahead.Take(store, AllRows));
        RowSource again(store);
        Rows rows = again.query(AllRows);
        QCOMPARE(Dump(rows), now);
    }

    void recordedRowsRefuseAsAStatementDoes()
    {
        const StoreDescription store = newStore(QStringLiteral("refuse.db"), 1);
        Make_Old(store.path);
        StoreReadAhead ahead;
        ahead.Start({{store, {AllRows}}});
        Set_Store_Read_Ahead(&ahead);
        RowSource source(store);
        Rows rows = source.query(AllRows);
        // A read before next() throws, as it does on a Statement.
        QVERIFY_THROWS_EXCEPTION(StoreError, rows.text(0));  // before the first row
        QVERIFY(rows.next());
        // t has columns n, s, b and r, so index 4 is past the last one.
        QVERIFY_THROWS_EXCEPTION(StoreError, rows.text(4));
        QVERIFY_THROWS_EXCEPTION(StoreError, rows.requireColumn(QStringLiteral("none")));
        // The single row is used up, and next stays false when called again.
        QVERIFY(!rows.next());
        QVERIFY(!rows.next());
        QVERIFY_THROWS_EXCEPTION(StoreError, rows.integer(0));
    }

    // Whatever happened to the file after its read, the reader gets what
    // the file holds now, or the error it gives now.
    void aFileNotAsReadIsReadNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("rowsNow");  // -1: the open fails now
        QTest::addRow("a row added") << "write" << 4;
        QTest::addRow("replaced by another store") << "replace" << 4;
        QTest::addRow("removed") << "remove" << -1;
        QTest::addRow("written just before the read") << "young" << 3;
        QTest::addRow("asked with another password") << "password" << -1;
        QTest::addRow("not readable when read ahead") << "damaged" << -1;
    }
    void aFileNotAsReadIsReadNow()
    {
        QFETCH(QString, change);
        QFETCH(int, rowsNow);
        StoreDescription store = newStore(QStringLiteral("changed.db"));
        // Seven bytes at offset 100 are overwritten before the read-ahead starts, so the file no
        // longer reads.
        if (change == QLatin1String("damaged")) {
            QFile file(store.path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(100));
            QVERIFY(file.write("garbage") == 7);
        }
        // Only the young case keeps the fresh modification time.
        if (change != QLatin1String("young"))
            Make_Old(store.path);
        StoreReadAhead ahead;
        ahead.Start({{store, {AllRows}}});
        // A young file is not read ahead and a damaged one fails, so Has is false for exactly
        // those two cases.
        QCOMPARE(ahead.Has(store), change != QLatin1String("young") && change != QLatin1String("damaged"));
        if (change == QLatin1String("write")) {
            addRow(store);
        } else if (change == QLatin1String("replace")) {
            // The replacing store has four rows and the same password, and it is renamed over the
            // path after the read-ahead.
            const StoreDescription other = newStore(QStringLiteral("other.db"), 4);
            QVERIFY(QFile::remove(store.path));
            QVERIFY(QFile::rename(other.path, store.path));
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(store.path));
        } else if (change == QLatin1String("password")) {
            // Only the description changes; the file is still the one read ahead with "secret".
            store.password = QStringLiteral("other");
        }
        Set_Store_Read_Ahead(&ahead);
        // For a failing open, the direct read-only open gives the expected message, and RowSource
        // must throw that same message.
        if (rowsNow < 0) {
            QString expected;
            try {
                Connection db(store, OpenMode::ReadOnly);
                db.prepare(AllRows);
            } catch (const StoreError &error) {
                expected = error.message();
            }
            QVERIFY(!expected.isEmpty());
            QString got;
            try {
                RowSource source(store);
                source.query(AllRows);
            } catch (const StoreError &error) {
                got = error.message();
            }
            QCOMPARE(got, expected);
            return;
        }
        RowSource source(store);
        Rows rows = source.query(AllRows);
        QCOMPARE(Dump(rows), Dump_Now(store, AllRows));
        // For example, after a row is added the 4 rows give 5 lines.
        QCOMPARE(Dump_Now(store, AllRows).size(), rowsNow + 1);
    }

    void aPlanMadeOnTheWorkerIsWaitedFor()
    {
        const StoreDescription store = newStore(QStringLiteral("planned.db"));
        Make_Old(store.path);
        StoreReadAhead ahead;
        // Start also takes a function that makes the plan on the worker.
        ahead.Start([store] {
            // A slow plan: whoever asks meanwhile waits for it.
            QThread::msleep(100);
            return QList<PlannedRead>{{store, {AllRows}}};
        });
        // Asked while the plan still sleeps, Has must wait for it and then answer true.
        QVERIFY(ahead.Has(store));
        QVERIFY(ahead.Take(store, AllRows));
        // A store that the plan does not name answers false once the plan is known.
        QVERIFY(!ahead.Has(StoreDescription{m_dir.filePath(QStringLiteral("never.db")), QStringLiteral("secret")}));
    }

    void destroyedWhileReadingStopsAtOnce()
    {
        QList<PlannedRead> reads;
        // Forty stores for the worker to read; ahead is destroyed right after Start below.
        for (int i = 0; i < 40; ++i) {
            const StoreDescription store = newStore(QStringLiteral("many%1.db").arg(i));
            Make_Old(store.path);
            reads.append({store, {AllRows}});
        }
        {
            StoreReadAhead ahead;
            ahead.Start(reads);
        }
        // Nothing is left that readers would ask.
        RowSource source(reads.first().store);
        Rows rows = source.query(AllRows);
        QCOMPARE(Dump(rows).size(), 4);
    }
};

// Builds main on QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_StoreReadAhead)
#include "tst_storereadahead.moc"

// The record store layer over real encrypted files.

#include "Connections.h"
#include "ReadOnlyFiles.h"
#include "Store.h"
#include "TestFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace lumi;
using namespace lumi::store;

// Registers OpenMode with Qt's meta-type system, which QTest::addColumn and QFETCH need in order
// to carry it as a data column in the data-driven tests below.
Q_DECLARE_METATYPE(lumi::store::OpenMode)

class tst_Store : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole test object, removed with it. Every test writes its
    // stores here, and several tests reuse a file name across data rows.
    QTemporaryDir m_dir;

    // Creates an empty store holding table t at name in the temporary folder and returns its path.
    // The old file is removed first, with the result ignored since it may not exist, so
    // OpenMode::Create always starts from nothing. The connection closes when the function
    // returns.
    QString newStore(const QString &name, const QString &password)
    {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        Connection db({path, password}, OpenMode::Create);
        db.execute(QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, s TEXT, b BLOB)"));
        return path;
    }

    // A store with a short text row and rows of large blobs (far more pages
    // than a read takes one by one), and the blobs written.
    QList<QByteArray> storeWithBlobs(const QString &path)
    {
        QList<QByteArray> blobs;
        // The password is fixed at "k", so path must have been made by newStore with that same
        // password.
        Connection db({path, QStringLiteral("k")});
        Statement insert = db.prepare(QStringLiteral("INSERT INTO t (s, b) VALUES (?, ?)"));
        // Five rows whose blobs grow by 60 KiB each plus 7 bytes: 7, 61447, 122887, 184327 and
        // 245767 bytes, 614435 bytes in all.
        for (int row = 0; row < 5; ++row) {
            QByteArray blob(row * 60 * 1024 + 7, '\0');
            // A varied byte pattern that differs per row, so a page read from the wrong place or
            // decoded wrongly would not compare equal.
            for (qsizetype i = 0; i < blob.size(); ++i)
                blob[i] = char((i * 7919 + row) & 0xff);
            // reset lets the one prepared statement be bound and run again for each row.
            insert.reset();
            insert.bind(1, QStringLiteral("row %1").arg(row)).bind(2, blob).run();
            blobs << blob;
        }
        return blobs;
    }

    // Flips one bit of the stored file at offset.
    static void damage(const QString &path, qint64 offset)
    {
        QFile file(path);
        // A failed check here returns from this helper only; the calling test has the failure
        // recorded but goes on running.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(offset));
        char byte = 0;
        QVERIFY(file.getChar(&byte));
        QVERIFY(file.seek(offset));
        // XOR with 0x10 flips one bit, so the byte always differs from what was stored; for
        // example, 0x41 becomes 0x51.
        QVERIFY(file.putChar(char(byte ^ 0x10)));
    }

private slots:
    void openWithKeys_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<OpenMode>("mode");
        QTest::addColumn<bool>("opens");
        // Six rows in all: each key case once for read-write opens, and once with the "read-only:
        // " prefix for read-only opens.
        for (const auto &[name, mode] : {std::pair{"", OpenMode::ReadWrite}, std::pair{"read-only: ", OpenMode::ReadOnly}}) {
            QTest::addRow("%sright key", name) << "secret" << mode << true;
            QTest::addRow("%swrong key", name) << "other" << mode << false;
            QTest::addRow("%sempty key", name) << "" << mode << false;
        }
    }
    void openWithKeys()
    {
        QFETCH(QString, password);
        QFETCH(OpenMode, mode);
        QFETCH(bool, opens);
        // The store is made again for every data row, always with the password "secret".
        const QString path = newStore(QStringLiteral("keys.db"), QStringLiteral("secret"));
        try {
            Connection db({path, password}, mode);
            // Reached only when the open succeeded, so it fails the row when a key that must be
            // refused was accepted.
            QVERIFY2(opens, "a wrong key must not open the store");
            Statement q = db.prepare(QStringLiteral("SELECT count(*) FROM t"));
            QVERIFY(q.next());
            QCOMPARE(q.integer(0), 0);
        } catch (const StoreError &error) {
            QVERIFY2(!opens, qPrintable(error.message()));
            QVERIFY(error.message().contains(QLatin1String("not a database")));
            QCOMPARE(error.file(), path);
        }
    }

    void notAStoreAndMissingFile()
    {
        const QString text = m_dir.filePath(QStringLiteral("text.dat"));
        // 200 copies of a 36-byte line, which is 7200 bytes of plain text.
        QVERIFY(test::Write_File(text, QByteArray("just some words, not a store at all\n").repeated(200)));
        // Checked on both roads: the default open here and the read-only open below.
        QVERIFY_THROWS_EXCEPTION(StoreError, Connection({text, QStringLiteral("secret")}));
        try {
            Connection db({text, QStringLiteral("secret")}, OpenMode::ReadOnly);
            QFAIL("a text file opened as a store");
        } catch (const StoreError &error) {
            QVERIFY2(error.message().contains(QLatin1String("not a database")), qPrintable(error.message()));
        }
        // Shorter than one page.
        const QString tiny = m_dir.filePath(QStringLiteral("tiny.dat"));
        // 15 bytes that match the text at the start of an SQLite file header, yet the open must
        // still fail.
        QVERIFY(test::Write_File(tiny, QByteArray("SQLite format 3")));
        QVERIFY_THROWS_EXCEPTION(StoreError, Connection({tiny, QStringLiteral("secret")}, OpenMode::ReadOnly));

        // A missing store is an error and no empty file is left behind.
        const QString missing = m_dir.filePath(QStringLiteral("missing.dat"));
        // Only OpenMode::Create makes a file, so the default open of an absent path throws.
        QVERIFY_THROWS_EXCEPTION(StoreError, Connection({missing, QStringLiteral("secret")}));
        QVERIFY(!QFile::exists(missing));
    }

    void nullsAndBlobs()
    {
        const QString path = newStore(QStringLiteral("values.db"), QStringLiteral("k"));
        QByteArray big(50 * 1024, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char((i * 7919) & 0xff);
        {
            // The writing connection lives in this block, so it is closed before the read-only
            // open below.
            Connection db({path, QStringLiteral("k")});
            db.prepare(QStringLiteral("INSERT INTO t (s, b) VALUES (NULL, NULL)")).run();
            Statement insert = db.prepare(QStringLiteral("INSERT INTO t (s, b) VALUES (?, ?)"));
            // The text goes in as a bound parameter, so its quotes and SQL are stored verbatim and
            // table t survives.
            insert.bind(1, QStringLiteral("O'Brien \"quoted\"; DROP TABLE t; --")).bind(2, big).run();
        }
        Connection db({path, QStringLiteral("k")}, OpenMode::ReadOnly);
        Statement q = db.prepare(QStringLiteral("SELECT s, b FROM t ORDER BY n"));
        QVERIFY(q.next());
        // A NULL column reads as an empty string and an empty byte array rather than failing.
        QVERIFY(q.isNull(0));
        QCOMPARE(q.text(0), QString(""));
        QVERIFY(!q.text(0).isNull() || q.text(0).isEmpty());
        QCOMPARE(q.blob(1).size(), 0);
        QVERIFY(q.next());
        // Columns looked up by name must give the same values as reading them by index.
        QCOMPARE(q.text(QStringLiteral("s")), QStringLiteral("O'Brien \"quoted\"; DROP TABLE t; --"));
        QCOMPARE(q.blob(QStringLiteral("b")), big);
        QVERIFY(!q.next());
        QVERIFY_THROWS_EXCEPTION(StoreError, q.text(QStringLiteral("nosuchcolumn")));
    }

    // Reads check and decrypt the pages in the store layer; writes leave it
    // to the engine. Every byte the engine wrote must read back.
    void readOnlyReadsWhatTheEngineWrote()
    {
        const QString path = newStore(QStringLiteral("blobs.db"), QStringLiteral("k"));
        const QList<QByteArray> blobs = storeWithBlobs(path);
        qsizetype bytes = 0;
        for (const QByteArray &blob : blobs)
            bytes += blob.size();
        // Decoded_Pages is a running count, so only its growth across the reads below is compared.
        const qint64 before = Decoded_Pages();
        Connection db({path, QStringLiteral("k")}, OpenMode::ReadOnly);
        Statement q = db.prepare(QStringLiteral("SELECT s, b FROM t"));
        for (int row = 0; row < blobs.size(); ++row) {
            QVERIFY(q.next());
            QCOMPARE(q.text(0), QStringLiteral("row %1").arg(row));
            QCOMPARE(q.blob(1), blobs[row]);
        }
        QVERIFY(!q.next());
        // For these blobs bytes is 614435, so more than 600 pages must have been decoded during
        // the reads.
        QVERIFY2(Decoded_Pages() - before > bytes / 1024, "the reads did not go through the store layer's decoding");
    }

    // A long read keeps a block of the file; a change another connection
    // makes between two reads must still be seen by the second.
    void readOnlySeesAChangeMadeBetweenReads()
    {
        const QString path = newStore(QStringLiteral("changed.db"), QStringLiteral("k"));
        // Small enough that one block holds the whole file.
        QByteArray blob(30 * 1024, '\0');
        for (qsizetype i = 0; i < blob.size(); ++i)
            blob[i] = char((i * 7919) & 0xff);
        {
            Connection db({path, QStringLiteral("k")});
            db.prepare(QStringLiteral("INSERT INTO t (s, b) VALUES ('x', ?)")).bind(1, blob).run();
        }
        Connection reader({path, QStringLiteral("k")}, OpenMode::ReadOnly);
        // Prepares a fresh statement on each call, so each read walks the file again. It returns
        // an empty array if the row is missing.
        const auto readBlob = [&reader] {
            Statement q = reader.prepare(QStringLiteral("SELECT b FROM t WHERE s = 'x'"));
            return q.next() ? q.blob(0) : QByteArray();
        };
        // Twice: the second read starts at the file's first page, so the
        // block it keeps starts there too.
        QCOMPARE(readBlob(), blob);
        QCOMPARE(readBlob(), blob);
        // Inverting every byte changes every page the blob occupies, so a stale block kept from
        // the earlier reads could not match.
        QByteArray changed = blob;
        for (qsizetype i = 0; i < changed.size(); ++i)
            changed[i] = char(~changed[i]);
        {
            // The writer is closed before the third read, which must then return the changed
            // bytes.
            Connection writer({path, QStringLiteral("k")});
            writer.prepare(QStringLiteral("UPDATE t SET b = ? WHERE s = 'x'")).bind(1, changed).run();
        }
        QCOMPARE(readBlob(), changed);
    }

    void damagedPageFailsItsRead_data()
    {
        QTest::addColumn<OpenMode>("mode");
        QTest::newRow("read-only") << OpenMode::ReadOnly;
        QTest::newRow("read-write") << OpenMode::ReadWrite;
    }
    void damagedPageFailsItsRead()
    {
        QFETCH(OpenMode, mode);
        const QString path = newStore(QStringLiteral("damaged.db"), QStringLiteral("k"));
        // The returned blobs are not needed here; only the file's layout matters.
        storeWithBlobs(path);
        // A page well inside the largest blob.
        damage(path, QFileInfo(path).size() - 100 * 1024 + 300);
        // In read-only mode the pages go through the store layer's decoding, and in read-write
        // mode through the engine; both must refuse the damaged page.
        Connection db({path, QStringLiteral("k")}, mode);
        // The rows' texts live on other pages and still read.
        Statement texts = db.prepare(QStringLiteral("SELECT s FROM t"));
        int rows = 0;
        // Five rows, as storeWithBlobs wrote them, show that the damage stays on the blob's pages.
        while (texts.next())
            ++rows;
        QCOMPARE(rows, 5);
        try {
            Statement blobs = db.prepare(QStringLiteral("SELECT b FROM t"));
            // Any StoreError while stepping or fetching a blob passes; finishing every row without
            // one fails the test.
            while (blobs.next())
                blobs.blob(0);
            QFAIL("a damaged page was read as data");
        } catch (const StoreError &error) {
            QVERIFY(!error.message().isEmpty());
        }
    }

    void damagedFirstPageIsNotAStore()
    {
        const QString path = newStore(QStringLiteral("first.db"), QStringLiteral("k"));
        storeWithBlobs(path);
        // Offset 200 lies in the file's first page, which both roads read during the open itself.
        damage(path, 200);
        for (const OpenMode mode : {OpenMode::ReadOnly, OpenMode::ReadWrite}) {
            try {
                Connection db({path, QStringLiteral("k")}, mode);
                QFAIL("a store with a damaged first page opened");
            } catch (const StoreError &error) {
                QVERIFY2(error.message().contains(QLatin1String("not a database")), qPrintable(error.message()));
            }
        }
    }

    void rowsInStoredOrder()
    {
        const QString path = newStore(QStringLiteral("order.db"), QStringLiteral("k"));
        Connection db({path, QStringLiteral("k")});
        Statement insert = db.prepare(QStringLiteral("INSERT INTO t (n, s) VALUES (?, ?)"));
        // Keys go in out of order, as 5, 1 and 3.
        for (int n : {5, 1, 3}) {
            insert.reset();
            insert.bind(1, n).bind(2, QString::number(n)).run();
        }
        // There is no ORDER BY; the scan follows the integer primary key, so rows come back as 1,
        // 3, 5 whatever the insertion order.
        Statement q = db.prepare(QStringLiteral("SELECT s FROM t"));
        QStringList seen;
        while (q.next())
            seen << q.text(0);
        QCOMPARE(seen, QStringList({"1", "3", "5"}));
    }

    void readOnlyOpenCannotWrite()
    {
        const QString path = newStore(QStringLiteral("ro.db"), QStringLiteral("k"));
        Connection db({path, QStringLiteral("k")}, OpenMode::ReadOnly);
        // Either preparing or running the insert on the read-only connection must throw.
        QVERIFY_THROWS_EXCEPTION(StoreError, db.prepare(QStringLiteral("INSERT INTO t (s) VALUES ('x')")).run());
    }

    void templateCopyFromReadOnlyFile()
    {
        const QString source = newStore(QStringLiteral("template.tpl"), QStringLiteral("k"));
        // The source is readable by everyone and writable by no one.
        QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const QString target = m_dir.filePath(QStringLiteral("copy.dat"));
        QVERIFY(test::Write_File(target, "old contents"));  // an existing target is replaced
        Copy_Template(source, target);
        // The copy is owner-writable even though its source was not, so the write below succeeds.
        QVERIFY(QFileInfo(target).permissions() & QFileDevice::WriteOwner);
        Connection db({target, QStringLiteral("k")});
        db.prepare(QStringLiteral("INSERT INTO t (s) VALUES (?)")).bind(1, QStringLiteral("written")).run();
        QCOMPARE(db.changes(), 1);

        // A missing template leaves no target: the next open reports it.
        const QString none = m_dir.filePath(QStringLiteral("none.dat"));
        // Copy_Template returns without throwing when the source is missing.
        Copy_Template(m_dir.filePath(QStringLiteral("no-template.tpl")), none);
        QVERIFY_THROWS_EXCEPTION(StoreError, Connection({none, QStringLiteral("k")}));
    }

    void busyStoreWaitsThenFails_data()
    {
        QTest::addColumn<OpenMode>("mode");
        QTest::addColumn<QString>("sql");
        QTest::newRow("write") << OpenMode::ReadWrite << "INSERT INTO t (s) VALUES ('x')";
        QTest::newRow("read-only read") << OpenMode::ReadOnly << "SELECT count(*) FROM t";
    }
    void busyStoreWaitsThenFails()
    {
        QFETCH(OpenMode, mode);
        QFETCH(QString, sql);
        const QString path = newStore(QStringLiteral("busy.db"), QStringLiteral("k"));
        // holder keeps its exclusive transaction open through the whole attempt below.
        Connection holder({path, QStringLiteral("k")});
        // The test expects this lock to stop both a write and a read-only read.
        holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        // A second process holds the store: this one reports busy, it never
        // reads a half-written page nor corrupts anything. (busy_timeout is
        // 5 s; the exclusive lock outlasts it.)
        try {
            // The busy error may come from the open itself or from running sql; both land in the
            // catch.
            Connection other({path, QStringLiteral("k")}, mode);
            other.prepare(sql).run();
            QFAIL("a store locked for writing must not be used");
        } catch (const StoreError &error) {
            // isBusy separates a lock that outlasted the wait from other store errors, such as a
            // wrong key.
            QVERIFY2(error.isBusy(), qPrintable(error.message()));
        }
        // Releases the lock before the next data row makes the store file again.
        holder.execute(QStringLiteral("ROLLBACK"));
    }

    void rawKeyIsSha256OfPassword()
    {
        // The key is the SHA-256 of the password's UTF-8 bytes, as the README
        // tells activity authors.
        QCOMPARE(Raw_Key(QStringLiteral("abc")),
                 QByteArray("x'BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD'"));
    }

    void documentedShellProcedureOpensTemplate()
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        if (shell.isEmpty())
            QSKIP("the sqlcipher shell is not installed");
        const QString tpl = test::Stage_Folder() + QStringLiteral("Lumivera.tpl");
        auto runShell = [&](const QString &password) {
            QProcess p;
            p.start(shell, {tpl});
            p.waitForStarted();
            // The script goes through the shell's standard input: first the key, then one count
            // query, then .quit so the shell exits.
            p.write("PRAGMA key = \"" + Raw_Key(password) + "\";\nSELECT count(*) FROM tblCaptions;\n.quit\n");
            p.closeWriteChannel();
            // Waits at most 20 seconds for the shell to finish.
            p.waitForFinished(20000);
            // Standard error is appended so that the engine's error text is what a wrong key
            // leaves behind to check.
            return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        };
        const QString right = runShell(QString::fromLatin1(DefaultMainPassword));
        // toInt yields 0 for anything that is not a number, so an error text fails this check and
        // is printed.
        QVERIFY2(right.trimmed().toInt() >= 149, qPrintable(right));
        const QString wrong = runShell(QString::fromLatin1(DefaultSubjectPassword));
        QVERIFY2(wrong.contains(QLatin1String("not a database")), qPrintable(wrong));
    }

    void customTemplateUsesSubjectPassword()
    {
        const QString custom = test::Stage_Folder() + QStringLiteral("custom.tpl");
        // The custom template is opened with the subject password.
        Connection db(Subject_Connection_String(custom), OpenMode::ReadOnly);
        Statement q = db.prepare(QStringLiteral("SELECT * FROM tblPhrases"));
        // No rows come back, but columnIndex still knows the columns from the prepared statement.
        QVERIFY(!q.next());
        QVERIFY(q.columnIndex(QStringLiteral("tTranslation2")) >= 0);
        // The main store's connection must not open the same file.
        QVERIFY_THROWS_EXCEPTION(StoreError, Connection(MainStoreConnection(custom), OpenMode::ReadOnly));
    }
};

// Builds main on QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_Store)
#include "tst_store.moc"

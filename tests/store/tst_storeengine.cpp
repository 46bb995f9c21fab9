// A program built to load the store engine at its first call (as the
// activities are): the engine is not loaded before, and both roads, the
// engine's own and the read-only decoding, work through it after.

#include "ReadOnlyFiles.h"
#include "Store.h"
#include "StoreEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lumi::store;

namespace {

// Whether a library whose file name starts with prefix is mapped into the
// process.
bool Mapped(const QByteArray &prefix)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QByteArray file = line.mid(line.lastIndexOf('/') + 1);
        if (line.contains('/') && file.startsWith(prefix))
            return true;
    }
    return false;
}

}  // namespace

class tst_StoreEngine : public QObject {
    Q_OBJECT

private slots:
    void loadedAtFirstCall()
    {
        QVERIFY2(!Mapped("libsqlcipher.so"), "the engine was loaded with the program");
        QVERIFY2(!Mapped("libcrypto.so"), "the crypto library was loaded with the program");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("s.db"));
        {
            Connection db({path, QStringLiteral("secret")}, OpenMode::Create);
            db.execute(QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, s TEXT)"));
            Statement insert = db.prepare(QStringLiteral("INSERT INTO t (s) VALUES (?)"));
            for (const QString &text : {QStringLiteral("uno"), QStringLiteral("dos")}) {
                insert.reset();
                insert.bind(1, text).run();
            }
        }
        QVERIFY(Mapped("libsqlcipher.so"));
        QVERIFY(Store_Engine_Problem().isEmpty());

        // The read-only road decrypts the pages itself, with the crypto
        // library's cipher and digests.
        const qint64 before = Decoded_Pages();
        Connection reader({path, QStringLiteral("secret")}, OpenMode::ReadOnly);
        Statement select = reader.prepare(QStringLiteral("SELECT s FROM t ORDER BY n"));
        QStringList texts;
        while (select.next())
            texts << select.text(0);
        QCOMPARE(texts, QStringList({QStringLiteral("uno"), QStringLiteral("dos")}));
        QVERIFY2(Decoded_Pages() > before, "the read did not go through the read-only decoding");

        // A wrong password still fails as the engine fails it.
        QVERIFY_THROWS_EXCEPTION(StoreError, Connection({path, QStringLiteral("wrong")}, OpenMode::ReadWrite));
    }
};

QTEST_GUILESS_MAIN(tst_StoreEngine)
#include "tst_storeengine.moc"

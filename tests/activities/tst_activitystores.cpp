// The staged "Activities" folder: the five programs, their configuration
// stores with two pictures in each language, and nothing else (the centre
// takes every executable file there for an activity).

#include "Connections.h"
#include "Store.h"
#include "TestFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

using namespace lumi;

// Checks the staged activities folder: its exact listing, which entries are executable, and the
// picture table in each configuration store, which is opened with the main password.
class TestActivityStores : public QObject
{
    Q_OBJECT

private:
    // The folder path is fixed at build time by a macro, so the test reads the staged copy and not
    // an installed one.
    const QString m_folder = QStringLiteral(LUMIVERA_ACTIVITIES_DIR);

private slots:
    void initTestCase()
    {
        // Set once before any test function, because every store::Connection below needs these
        // passwords to open a .cfg store.
        store::Set_Store_Passwords(QString::fromLatin1(store::DefaultMainPassword),
                                   QString::fromLatin1(store::DefaultSubjectPassword));
    }

    void folderHoldsOnlyTheProgramsAndTheirStores()
    {
        // Hidden entries are included and the list is sorted by name, so a stray dotfile or any
        // extra file fails the exact comparison; "." and ".." are left out because every directory
        // has them.
        const QStringList entries =
            QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(entries, (QStringList{"Dictation", "Dictation.cfg", "Flashcards", "Flashcards.cfg", "ListenChoose",
                                       "ListenChoose.cfg", "Pairs", "Pairs.cfg", "WordOrder", "WordOrder.cfg"}));
        for (const QString &entry : entries) {
            const QFileInfo info(m_folder + QLatin1Char('/') + entry);
            // Every program must be executable and every .cfg must not be, because any executable
            // file is taken for an activity.
            QCOMPARE(info.isExecutable(), !entry.endsWith(QLatin1String(".cfg")));
        }
    }

    // One row for each program; the test opens name + ".cfg" beside it.
    void storesHoldTwoPicturesInEachLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Dictation") << "Dictation";
        QTest::newRow("Flashcards") << "Flashcards";
        QTest::newRow("ListenChoose") << "ListenChoose";
        QTest::newRow("Pairs") << "Pairs";
        QTest::newRow("WordOrder") << "WordOrder";
    }

    void storesHoldTwoPicturesInEachLanguage()
    {
        QFETCH(QString, name);
        // Read-only, so the test cannot change the staged store it checks.
        store::Connection db(store::MainStoreConnection(m_folder + QLatin1Char('/') + name + QStringLiteral(".cfg")),
                             store::OpenMode::ReadOnly);
        store::Statement select = db.prepare(QStringLiteral("SELECT * FROM tblImages"));
        QList<QImage> english, spanish;
        while (select.next()) {
            QImage picture;
            // loadFromData returns false for bytes it cannot decode as an image, so a broken blob
            // fails here and not later at the size check.
            QVERIFY(picture.loadFromData(select.blob("bEnglish")));
            english << picture;
            QVERIFY(picture.loadFromData(select.blob("bSpanish")));
            spanish << picture;
        }
        // Only English is counted: each row appends to both lists or fails before that, so the
        // Spanish list has the same size.
        QCOMPARE(english.size(), 2);
        // 160 x 42 points at two pixels a point, marked 192 dpi.
        for (const QImage &picture : english + spanish) {
            QCOMPARE(picture.size(), QSize(320, 84));
            // Dots per metre times 0.0254 metres per inch gives dots per inch; for example, 7559 ×
            // 0.0254 = 191.998, which rounds to 192.
            QCOMPARE(qRound(picture.dotsPerMeterX() * 0.0254), 192);
        }
        // Normal and highlighted differ, and so do the two languages' names.
        QVERIFY(english[0] != english[1]);
        // The indices are in range because the count was checked to be 2 above.
        QVERIFY(spanish[0] != spanish[1]);
        // Only the first picture of each language is compared across languages.
        QVERIFY(english[0] != spanish[0]);

        // The main password guards the store.
        QVERIFY_THROWS_EXCEPTION(
            store::StoreError,
            store::Connection(store::StoreDescription{db.path(), QStringLiteral("wrong")}, store::OpenMode::ReadOnly));
    }
};

// Builds main() with a core application only; decoding images from bytes does not need a GUI
// application.
QTEST_GUILESS_MAIN(TestActivityStores)
#include "tst_activitystores.moc"

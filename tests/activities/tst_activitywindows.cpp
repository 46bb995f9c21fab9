// The three games played to the end with the keyboard alone, in both
// languages, recording their results in a real user store; a store that
// cannot be written; stopping early; texts that never clip.

#include "Connections.h"
#include "FakePlatform.h"
#include "FlashcardsWindow.h"
#include "ListenChooseWindow.h"
#include "PairsWindow.h"
#include "Store.h"
#include "StudyFiles.h"
#include "Tiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lumi;
using namespace lumi::activity;
using namespace lumi::test;

namespace
{

struct Result {
    QString name, activity, subject, textScore, date, time;
    QVariant numberScore;
};

} // namespace

class TestActivityWindows : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_store;

    HandOff makeHandOff(int phrases, const QString &language = QStringLiteral("English"))
    {
        StudyRun run;
        run.nativeLanguage = language;
        run.userName = QStringLiteral("Seán O'Brien");
        run.userStore = m_store;
        run.phrases = Sample_Phrases(phrases);
        const QString file = m_dir.filePath(QStringLiteral("~kzr77.txt"));
        Write_Lines(file, Hand_Off_Lines(run, m_dir.path()));
        QString error;
        const auto handOff = Read_Hand_Off(file, &error);
        if (!handOff)
            qFatal("%s", qPrintable(error));
        return *handOff;
    }

    QList<Result> results()
    {
        store::Connection db(store::MainStoreConnection(m_store), store::OpenMode::ReadOnly);
        store::Statement select = db.prepare(QStringLiteral("Select * from tblscores"));
        QList<Result> rows;
        while (select.next()) {
            rows.append(Result{select.text("tName"), select.text("tActivity"), select.text("tSubject"),
                               select.text("textScore"), select.text("nDate"), select.text("nTime"),
                               select.value("numberScore")});
        }
        return rows;
    }

    static void press(QWidget *window, Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(window, key);
    }

    // Moves the Pairs cursor to index with the arrow keys.
    static void goTo(PairsWindow &window, int index)
    {
        const int columns = window.columns();
        for (int guard = 0; window.cursor() != index && guard < 50; ++guard) {
            const int row = window.cursor() / columns, column = window.cursor() % columns;
            if (index / columns != row)
                press(&window, index / columns > row ? Qt::Key_Down : Qt::Key_Up);
            else
                press(&window, index % columns > column ? Qt::Key_Right : Qt::Key_Left);
        }
        QCOMPARE(window.cursor(), index);
    }

    // Every fitted text on screen fits its rectangle.
    static void verifyNothingClips(QWidget &window)
    {
        for (FittedLabel *label : window.findChildren<FittedLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            QFont font = label->font();
            font = Fit_Font(label->text(), label->size(), font, 40);
            QVERIFY2(Text_Fits(label->text(), label->size(), font), qPrintable(label->text()));
        }
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        store::Set_Store_Passwords(QString::fromLatin1(store::DefaultMainPassword),
                                   QString::fromLatin1(store::DefaultSubjectPassword));
        m_store = m_dir.filePath(QStringLiteral("Users.dat"));
        store::Copy_Template(Stage_Folder() + QStringLiteral("Lumivera.tpl"), m_store);
    }

    void flashcardsWithKeysOnly_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("activity");
        QTest::newRow("English") << "English"
                                 << "Flashcards";
        QTest::newRow("Spanish") << "Spanish"
                                 << "Tarjetas";
    }

    void flashcardsWithKeysOnly()
    {
        QFETCH(QString, language);
        QFETCH(QString, activity);
        FakePlatform fake;
        fake.now = QDateTime(QDate(2026, 5, 4), QTime(17, 30, 2));
        FlashcardsWindow window(makeHandOff(4, language), 3);
        window.show();
        QCOMPARE(window.windowTitle(), activity);
        verifyNothingClips(window);

        press(&window, Qt::Key_K); // not turned yet: ignored
        QCOMPARE(window.game().position(), 0);
        press(&window, Qt::Key_Space);
        QVERIFY(window.game().isRevealed());
        verifyNothingClips(window);
        press(&window, Qt::Key_K);
        press(&window, Qt::Key_Return);
        press(&window, Qt::Key_Left); // not yet
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_Right);
        QVERIFY(!window.isFinished());
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_N);
        QVERIFY(window.isFinished());
        QVERIFY(window.resultSaved());
        QVERIFY(fake.boxes.isEmpty());

        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].name, QStringLiteral("Seán O'Brien"));
        QCOMPARE(rows[0].activity, activity);
        QCOMPARE(rows[0].subject, QStringLiteral("Greetings"));
        QCOMPARE(rows[0].textScore, QStringLiteral("2/4"));
        QVERIFY(rows[0].numberScore.isNull());
        QCOMPARE(rows[0].date, QStringLiteral("2026-05-04"));
        QCOMPARE(rows[0].time, QStringLiteral("17:30:02"));

        press(&window, Qt::Key_Return); // closes the finished window
        QVERIFY(!window.isVisible());
    }

    void listenChooseWithKeysOnly()
    {
        FakePlatform fake;
        ListenChooseWindow window(makeHandOff(3, QStringLiteral("Spanish")), 8);
        window.show();
        for (int question = 0; question < 3; ++question) {
            QCOMPARE(window.game().choices().size(), 3);
            const int right = window.game().rightChoice();
            const int choice = question == 1 ? (right + 1) % 3 : right; // one wrong answer
            press(&window, Qt::Key_R);                                  // replay: changes nothing
            press(&window, Qt::Key_Return);                             // no answer yet: stays
            QCOMPARE(window.game().position(), question);
            press(&window, Qt::Key(Qt::Key_1 + choice));
            press(&window, Qt::Key(Qt::Key_1 + right)); // a second answer does not count
            verifyNothingClips(window);
            press(&window, Qt::Key_Return);
        }
        QVERIFY(window.isFinished());
        QVERIFY(window.resultSaved());
        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].activity, QStringLiteral("Escucha y elige"));
        QCOMPARE(rows[0].textScore, QString());
        QCOMPARE(rows[0].numberScore.toDouble(), 67.0);
    }

    void pairsWithKeysOnly()
    {
        FakePlatform fake;
        PairsWindow window(makeHandOff(3), 21);
        window.show();
        const PairsGame &game = window.game();
        QCOMPARE(game.cardCount(), 6);
        QCOMPARE(window.columns(), 3);

        auto partner = [&game](int index) {
            for (int i = 0; i < game.cardCount(); ++i) {
                if (i != index && game.card(i).phrase == game.card(index).phrase)
                    return i;
            }
            return -1;
        };
        // One miss, then every pair.
        int miss = 1;
        while (game.card(miss).phrase == game.card(0).phrase)
            ++miss;
        goTo(window, 0);
        press(&window, Qt::Key_Space);
        goTo(window, miss);
        press(&window, Qt::Key_Return);
        QVERIFY(game.hasMismatch());
        for (int i = 0; i < game.cardCount(); ++i) {
            if (game.card(i).matched)
                continue;
            goTo(window, i);
            press(&window, Qt::Key_Space);
            goTo(window, partner(i));
            press(&window, Qt::Key_Space);
            QVERIFY(game.card(i).matched);
        }
        QVERIFY(window.isFinished());
        QVERIFY(window.resultSaved());
        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].activity, QStringLiteral("Pairs"));
        QCOMPARE(rows[0].numberScore.toDouble(), 4.0);
        QVERIFY(rows[0].textScore.isEmpty());
    }

    void unwritableStoreOffersRetryAndSaysSo()
    {
        FakePlatform fake;
        HandOff handOff = makeHandOff(1);
        handOff.userStorePath = m_dir.filePath(QStringLiteral("gone/Users.dat"));
        fake.answers << Answer::Yes << Answer::No; // try once more, then give up
        FlashcardsWindow window(handOff, 1);
        window.show();
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_K);
        QVERIFY(window.isFinished());
        QVERIFY(!window.resultSaved());
        QCOMPARE(fake.boxes.size(), 2);
        QVERIFY(fake.boxes[0].text.contains(QDir::toNativeSeparators(handOff.userStorePath)));
        QCOMPARE(fake.boxes[0].buttons, Buttons::YesNo);
        QVERIFY(window.resultText().contains(QStringLiteral("not saved")));
        QVERIFY(window.resultText().contains(QStringLiteral("1/1")));
        QVERIFY(!QFile::exists(handOff.userStorePath));
        QVERIFY(results().isEmpty());
    }

    void stoppingEarlyAsksAndRecordsNothing()
    {
        FakePlatform fake;
        PairsWindow window(makeHandOff(2), 4);
        window.show();
        fake.answers << Answer::No;
        press(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QCOMPARE(fake.boxes.size(), 1);
        fake.answers << Answer::Yes;
        press(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY(results().isEmpty());
    }

    void longTextsFitTheirTiles()
    {
        const QString longPhrase =
            QStringLiteral("¿Podría decirme dónde está la estación de autobuses más cercana, por favor?");
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        for (const QSize &size : {QSize(120, 50), QSize(140, 85), QSize(320, 120)}) {
            const QFont fitted = Fit_Font(longPhrase, size, font, 22);
            QVERIFY2(Text_Fits(longPhrase, size, fitted),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
            QVERIFY(fitted.pixelSize() >= 9);
        }
        // Short texts keep the largest type.
        QCOMPARE(Fit_Font(QStringLiteral("Hola"), QSize(320, 120), font, 22).pixelSize(), 22);
    }
};

QTEST_MAIN(TestActivityWindows)
#include "tst_activitywindows.moc"

// The three games played to the end with the keyboard alone, in both
// languages, recording their results in a real user store; a store that
// cannot be written; stopping early (No is the question's default); the
// result page that waits for a deliberate key; texts that never clip.

#include "ActivityMain.h"
#include "Connections.h"
#include "FakePlatform.h"
#include "FlashcardsWindow.h"
#include "ListenChooseWindow.h"
#include "PairsWindow.h"
#include "Store.h"
#include "StudyFiles.h"
#include "Tiles.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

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

    // Runs act on the next modal message box as soon as it is shown.
    static void answerNextBox(const std::function<void(QMessageBox *)> &act)
    {
        auto *timer = new QTimer;
        timer->setInterval(10);
        auto waited = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, act, waited] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                act(box);
            } else if (++*waited > 500) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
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
        QTest::addColumn<int>("known");  // the key of "I knew it": the answer's first letter
        QTest::addColumn<QString>("heading");
        QTest::newRow("English") << "English"
                                 << "Flashcards" << int(Qt::Key_K) << "Good work!";
        QTest::newRow("Spanish") << "Spanish"
                                 << "Tarjetas" << int(Qt::Key_S) << "¡Buen trabajo!";
    }

    void flashcardsWithKeysOnly()
    {
        QFETCH(QString, language);
        QFETCH(QString, activity);
        QFETCH(int, known);
        QFETCH(QString, heading);
        const auto knownKey = Qt::Key(known);
        FakePlatform fake;
        fake.now = QDateTime(QDate(2026, 5, 4), QTime(17, 30, 2));
        FlashcardsWindow window(makeHandOff(4, language), 3);
        window.show();
        QCOMPARE(window.windowTitle(), activity);
        // The whole window, in the middle of the screen.
        const QRect area = window.screen()->availableGeometry();
        QVERIFY(area.contains(window.frameGeometry()));
        QVERIFY(qAbs(window.frameGeometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(window.frameGeometry().center().y() - area.center().y()) <= 1);
        verifyNothingClips(window);

        press(&window, knownKey); // not turned yet: ignored
        QCOMPARE(window.game().position(), 0);
        press(&window, Qt::Key_Space);
        QVERIFY(window.game().isRevealed());
        verifyNothingClips(window);
        // The letter the buttons and the hint name is the one that works.
        const QString letter = QKeySequence(knownKey).toString();
        QVERIFY(window.findChild<QPushButton *>(QStringLiteral("btnKnown"))->text().endsWith(
            QLatin1Char('(') + letter + QLatin1Char(')')));
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("lblHint"))->text().contains(letter + QStringLiteral(" o ")) ||
                window.findChild<QLabel *>(QStringLiteral("lblHint"))->text().contains(letter + QStringLiteral(" or ")));
        press(&window, knownKey);
        press(&window, Qt::Key_Return);
        press(&window, Qt::Key_Left); // not yet
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_Right);
        QVERIFY(!window.isFinished());
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_N);
        QVERIFY(window.isFinished());
        QTRY_VERIFY(window.resultSaved());
        QVERIFY(fake.boxes.isEmpty());

        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].name, QStringLiteral("Seán O'Brien"));
        QCOMPARE(rows[0].activity, activity);
        QCOMPARE(rows[0].subject, QStringLiteral("Greetings"));
        QCOMPARE(rows[0].textScore, QStringLiteral("2/4"));
        QCOMPARE(rows[0].numberScore.toInt(), 50);
        QCOMPARE(rows[0].date, QStringLiteral("2026-05-04"));
        QCOMPARE(rows[0].time, QStringLiteral("17:30:02"));
        QCOMPARE(window.finishedTitle(), heading);

        fake.now = fake.now.addMSecs(ResultGuardMilliseconds);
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
        QTRY_VERIFY(window.resultSaved());
        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].activity, QStringLiteral("Escucha y elige"));
        QCOMPARE(rows[0].textScore, QStringLiteral("67 %"));
        QCOMPARE(rows[0].numberScore.toDouble(), 67.0);
    }

    void pairsWithKeysOnly_data()
    {
        // Fewer moves score higher: every pair at the first try is 100.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("misses");
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QString>("textScore");
        QTest::addColumn<int>("numberScore");
        QTest::newRow("no miss") << "English" << 0 << "Pairs" << "3 moves" << 100;
        QTest::newRow("one miss") << "English" << 1 << "Pairs" << "4 moves" << 75;
        QTest::newRow("two misses, Spanish") << "Spanish" << 2 << "Parejas" << "5 movimientos" << 60;
    }
    void pairsWithKeysOnly()
    {
        QFETCH(QString, language);
        QFETCH(int, misses);
        FakePlatform fake;
        PairsWindow window(makeHandOff(3, language), 21);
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
        // Some misses, then every pair.
        int miss = 1;
        while (game.card(miss).phrase == game.card(0).phrase)
            ++miss;
        for (int m = 0; m < misses; ++m) {
            goTo(window, 0);
            press(&window, Qt::Key_Space);
            goTo(window, miss);
            press(&window, Qt::Key_Return);
            QVERIFY(game.hasMismatch());
        }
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
        QTRY_VERIFY(window.resultSaved());
        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QTEST(rows[0].activity, "activity");
        QTEST(rows[0].textScore, "textScore");
        QTEST(rows[0].numberScore.toInt(), "numberScore");
        QVERIFY(window.resultText().contains(rows[0].textScore));
    }

    // The finished page's heading fits the score: no "well done" after a
    // run where nothing was known.
    void finishedHeadingFitsTheScore_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("heading");
        QTest::newRow("known") << "English" << int(Qt::Key_K) << "Well done!";
        QTest::newRow("not yet") << "English" << int(Qt::Key_N) << "Keep practising!";
        QTest::newRow("known, Spanish") << "Spanish" << int(Qt::Key_S) << "¡Bien hecho!";
        QTest::newRow("not yet, Spanish") << "Spanish" << int(Qt::Key_N) << "¡Sigue practicando!";
    }
    void finishedHeadingFitsTheScore()
    {
        QFETCH(QString, language);
        QFETCH(int, key);
        FakePlatform fake;
        FlashcardsWindow window(makeHandOff(1, language), 1);
        window.show();
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key(key));
        QVERIFY(window.isFinished());
        QTEST(window.finishedTitle(), "heading");
        QTRY_VERIFY(window.resultSaved());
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
        QTRY_VERIFY(!window.isSaving());
        QVERIFY(!window.resultSaved());
        QCOMPARE(fake.boxes.size(), 2);
        QVERIFY(fake.boxes[0].text.contains(QDir::toNativeSeparators(handOff.userStorePath)));
        QCOMPARE(fake.boxes[0].buttons, Buttons::YesNo);
        QVERIFY(window.resultText().contains(QStringLiteral("not saved")));
        QVERIFY(window.resultText().contains(QStringLiteral("1/1")));
        QVERIFY(!QFile::exists(handOff.userStorePath));
        QVERIFY(results().isEmpty());
    }

    void busyStoreNeverFreezesTheWindow()
    {
        // Another program holds the user store while the run ends: the
        // window says it is saving and keeps answering; a close waits for
        // the row, which is saved as soon as the store is free.
        FakePlatform fake;
        auto other = std::make_unique<store::Connection>(store::MainStoreConnection(m_store));
        other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        FlashcardsWindow window(makeHandOff(1), 1);
        window.show();
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_K);
        QVERIFY(window.isFinished());
        QVERIFY(window.isSaving());
        QVERIFY(window.resultText().contains(QStringLiteral("Saving your result")));

        // The window's thread is free: timers fire and keys are handled.
        bool ticked = false;
        QTimer::singleShot(50, &window, [&ticked] { ticked = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ticked, 1000);
        fake.now = fake.now.addMSecs(ResultGuardMilliseconds);
        press(&window, Qt::Key_Return);  // close: waits for the row
        QVERIFY(window.isVisible());
        QVERIFY(window.isSaving());

        other->execute(QStringLiteral("COMMIT"));
        other.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
        QVERIFY(window.resultSaved());
        QVERIFY(fake.boxes.isEmpty());
        QCOMPARE(results().size(), 1);
    }

    void storeBusyPastTheWaitAsksAndKeepsTheRow()
    {
        // Still busy after the store's wait: the question, and Yes saves the
        // row once the store is free again.
        FakePlatform fake;
        auto other = std::make_unique<store::Connection>(store::MainStoreConnection(m_store));
        other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        fake.answers << Answer::Yes;
        PairsWindow window(makeHandOff(1), 2);
        window.show();
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_Right);
        press(&window, Qt::Key_Space);
        QVERIFY(window.isFinished());
        QTRY_COMPARE_WITH_TIMEOUT(fake.boxes.size(), 1, 15000);
        QVERIFY(fake.boxes[0].text.contains(QStringLiteral("in use by another program")));
        other->execute(QStringLiteral("COMMIT"));
        other.reset();
        QTRY_VERIFY_WITH_TIMEOUT(window.resultSaved(), 15000);
        QCOMPARE(results().size(), 1);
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

    void stopQuestionDefaultsToNo()
    {
        FakePlatform fake;
        BoxMessages boxes; // the activities' real question box
        platform().messages = &boxes;
        FlashcardsWindow window(makeHandOff(2), 3);
        window.show();

        // Esc and then Enter by a slip: the run goes on.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        answerNextBox([&defaultButton](QMessageBox *box) {
            defaultButton = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key_Return);
        });
        press(&window, Qt::Key_Escape);
        QCOMPARE(defaultButton, QMessageBox::No);
        QVERIFY(window.isVisible());
        // Esc twice: the same.
        answerNextBox([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
        press(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        // Only Yes stops it, and nothing is recorded.
        answerNextBox([](QMessageBox *box) { QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); });
        press(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY(results().isEmpty());
    }

    void resultPageWaitsForADeliberateKey_data()
    {
        QTest::addColumn<int>("afterMilliseconds");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("closes");
        QTest::newRow("held key repeating") << 0 << true << false;
        QTest::newRow("second press at once") << 0 << false << false;
        QTest::newRow("second press after 0.4 s") << 400 << false << false;
        QTest::newRow("held key still repeating after 1 s") << 1000 << true << false;
        QTest::newRow("press after 0.5 s") << 500 << false << true;
        QTest::newRow("press after 3 s") << 3000 << false << true;
    }
    void resultPageWaitsForADeliberateKey()
    {
        QFETCH(int, afterMilliseconds);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, closes);
        FakePlatform fake;
        FlashcardsWindow window(makeHandOff(1), 1);
        window.show();
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_K); // the last card: the result page shows
        QVERIFY(window.isFinished());
        QTRY_VERIFY(window.resultSaved());
        fake.now = fake.now.addMSecs(afterMilliseconds);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
        QApplication::sendEvent(&window, &key);
        QCOMPARE(window.isVisible(), !closes);
        QCOMPARE(results().size(), 1); // saved either way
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

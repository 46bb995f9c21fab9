// The games played to the end with the keyboard alone, in both languages,
// and Dictation and Word Order with the mouse too, recording their results
// in a real user store; phrases a game cannot use; a store that cannot be
// written; stopping early (No is the question's default); the result page
// that waits for a deliberate key; texts that never clip.

#include "ActivityMain.h"
#include "Connections.h"
#include "DictationWindow.h"
#include "Edition.h"
#include "FakePlatform.h"
#include "FlashcardsWindow.h"
#include "Modules.h"
#include "ListenChooseWindow.h"
#include "PairsWindow.h"
#include "Store.h"
#include "StudyFiles.h"
#include "Tiles.h"
#include "WordBoard.h"
#include "WordOrderWindow.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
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

// Runs each activity window against a FakePlatform, plays it with keys or the mouse, and then
// reads the user store to check the score row and the per-phrase rows the window recorded.
class TestActivityWindows : public QObject
{
    Q_OBJECT

private:
    // Shared by every test function of this object: init puts the user store here, and makeHandOff
    // writes its files here under the same fixed names on each call.
    QTemporaryDir m_dir;
    // Path of the user store, set in init before each test function.
    QString m_store;

    // Shortcut overload: the given number of sample phrases, with English as the default native
    // language.
    HandOff makeHandOff(int phrases, const QString &language = QStringLiteral("English"))
    {
        return makeHandOff(Sample_Phrases(phrases), language);
    }

    // noWave: phrases (from 1) whose recording is replaced by bytes that are
    // no wave sound.
    HandOff makeHandOff(const QList<PhraseLines> &phrases, const QString &language, const QList<int> &noWave = {})
    {
        // The run as the centre would describe it; the windows see this run only through the
        // written and re-read hand-off.
        StudyRun run;
        run.nativeLanguage = language;
        run.userName = QStringLiteral("Seán O'Brien");
        run.userStore = m_store;
        run.phrases = phrases;
        const QString file = m_dir.filePath(QStringLiteral("~kzr77.txt"));
        // The hand-off goes to disk and is parsed back by Read_Hand_Off, so each window gets
        // exactly what parsing yields.
        Write_Lines(file, Hand_Off_Lines(run, m_dir.path()));
        // Where the phrases come from, as the centre writes it: phrase k
        // (from 0) is number k + 11 of "Lesson.spa".
        QList<PhraseSource> sources;
        // For example, three phrases get source numbers 11, 12 and 13; phraseResults subtracts 11
        // to turn them back into 0-based indices.
        for (int k = 0; k < phrases.size(); ++k)
            sources.append({QStringLiteral("Lesson.spa"), k + 11});
        Write_File(Phrase_Sources_Path(file), Phrase_Sources_Text(QStringLiteral("4194304"), sources));
        // The file name is the hand-off's base name followed by the phrase's 1-based number, so a
        // window that checks that phrase's recording finds ID3 bytes in place of a wave.
        for (int k : noWave)
            Write_File(m_dir.filePath(QStringLiteral("~kzr77%1.wav").arg(k)), "ID3\x04 an MP3 file's start");
        QString error;
        const auto handOff = Read_Hand_Off(file, &error);
        // A hand-off that does not parse aborts the whole run through qFatal, because no test can
        // go on without one.
        if (!handOff)
            qFatal("%s", qPrintable(error));
        return *handOff;
    }

    QList<Result> results()
    {
        // A new read-only connection on each call, so the rows the window has committed are read
        // fresh.
        store::Connection db(store::MainStoreConnection(m_store), store::OpenMode::ReadOnly);
        store::Statement select = db.prepare(QStringLiteral("Select * from tblscores"));
        QList<Result> rows;
        // Every row is read in the store's order; tests check the count before they look at
        // fields.
        while (select.next()) {
            rows.append(Result{select.text("tName"), select.text("tActivity"), select.text("tSubject"),
                               select.text("textScore"), select.text("nDate"), select.text("nTime"),
                               select.value("numberScore")});
        }
        return rows;
    }

    // The per-phrase results recorded, as the outcomes they came from; each
    // row under the student, the activity and the phrase's source.
    QList<PhraseOutcome> phraseResults(const QString &activity)
    {
        // Opened anew on each call, in the same way as results().
        store::Connection db(store::MainStoreConnection(m_store), store::OpenMode::ReadOnly);
        store::Statement select =
            db.prepare(QStringLiteral("Select * from tblPhraseResults where tActivity = ? order by rowid"));
        select.bind(1, activity);
        QList<PhraseOutcome> outcomes;
        while (select.next()) {
            // A row under another student or another file, or one with no date, makes the whole
            // answer empty, so the comparison with the expected list fails rather than quietly
            // skipping that row.
            if (select.text("tName") != QStringLiteral("Seán O'Brien") || select.text("tFile") != QStringLiteral("Lesson.spa")
                || select.text("nDate").isEmpty())
                return {};
            // Subtracting 11 undoes the numbering in makeHandOff: source number 13 becomes phrase
            // index 2.
            outcomes.append({int(select.integer("nPhraseNo")) - 11, int(select.integer("nFirstTry"))});
        }
        return outcomes;
    }

    // Runs act on the next modal message box as soon as it is shown.
    static void answerNextBox(const std::function<void(QMessageBox *)> &act)
    {
        // Created on the heap and removed with deleteLater so it outlives this call; it fires
        // inside the modal box's own event loop, which starts when the caller's next step opens
        // the box.
        auto *timer = new QTimer;
        timer->setInterval(10);
        // Shared through a pointer so every copy of the lambda counts the same ticks.
        auto waited = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, act, waited] {
            // Polled every 10 ms, because the box appears only after answerNextBox has returned
            // and the caller has triggered it.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                // The timer is stopped before act runs, so a box that act keeps open cannot be
                // acted on twice.
                act(box);
            } else if (++*waited > 500) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }

    // Sends the keys to the window itself, unlike key() and type(), which follow the focus.
    static void press(QWidget *window, Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(window, key);
    }

    // Moves the Pairs cursor to index with the arrow keys.
    static void goTo(PairsWindow &window, int index)
    {
        // The cursor index runs row by row: with 3 columns, index 4 is row 1, column 1.
        const int columns = window.columns();
        // The row is set first with Up or Down, then the column with Left or Right; the guard
        // stops after 50 presses if the cursor never reaches index.
        for (int guard = 0; window.cursor() != index && guard < 50; ++guard) {
            const int row = window.cursor() / columns, column = window.cursor() % columns;
            if (index / columns != row)
                press(&window, index / columns > row ? Qt::Key_Down : Qt::Key_Up);
            else
                press(&window, index % columns > column ? Qt::Key_Right : Qt::Key_Left);
        }
        // Fails the test when the guard ran out before the cursor reached index.
        QCOMPARE(window.cursor(), index);
    }

    // Keys as the student types them: to the widget that has the focus.
    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Sends to whichever widget has the focus, so the test relies on the window's own focus
    // handling.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Places tile id of Word Order with the keyboard: arrows, then Enter.
    static void placeWithKeys(WordOrderWindow &window, int id)
    {
        // Steps Right until the cursor is on tile id; the order in which the window moves the
        // cursor decides how many presses that takes, up to 100.
        for (int guard = 0; window.cursorTile() != id && guard < 100; ++guard)
            press(&window, Qt::Key_Right);
        // Fails here if 100 presses never reached the tile; the caller then checks
        // currentTestFailed.
        QCOMPARE(window.cursorTile(), id);
        press(&window, Qt::Key_Return);
    }

    // Drags tile id of a Word Order board to the point to of the board.
    static void drag(WordBoard *board, int id, const QPoint &to)
    {
        // The pressed tile gets the pointer's moves and the release, as
        // the window system sends them, wherever the pointer is.
        TextTile *tile = board->tile(id);
        // grab is in the tile's own coordinates; from is the same point in board coordinates.
        const QPoint grab = tile->rect().center();
        const QPoint from = tile->mapTo(board, grab);
        QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, grab);
        // A move to the halfway point comes first, so the tile sees an intermediate position as it
        // would under a real pointer.
        QTest::mouseMove(tile, tile->mapFrom(board, (from + to) / 2));
        QTest::mouseMove(tile, tile->mapFrom(board, to));
        // Every event goes to the pressed tile, with board points mapped into its coordinates, so
        // the positions can lie outside the tile's rectangle.
        QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, tile->mapFrom(board, to));
    }

    static QPushButton *button(QWidget &window, const QString &name)
    {
        // Searches all descendants by object name.
        return window.findChild<QPushButton *>(name);
    }

    static QColor saveStatusColor(QWidget &window)
    {
        // The text colour of the save status: the tests read red, mid blue or green from it.
        return window.findChild<QLabel *>(QStringLiteral("lblSaveStatus"))->palette().color(QPalette::WindowText);
    }

    // Every fitted text on screen fits its rectangle.
    static void verifyNothingClips(QWidget &window)
    {
        // Each visible label with text is fitted again from its current font with Fit_Font, with
        // 40 as the largest pixel size (longTextsFitTheirTiles shows that the fourth argument caps
        // the size), and the result must fit the label's size.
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
        // If the temporary folder could not be created, every test stops here.
        QVERIFY(m_dir.isValid());
        // Set again before each test, because Copy_Template and every connection below use the
        // passwords.
        store::Set_Store_Passwords(QString::fromLatin1(store::DefaultMainPassword),
                                   QString::fromLatin1(store::DefaultSubjectPassword));
        m_store = m_dir.filePath(QStringLiteral("Users.dat"));
        // The template store is copied to Users.dat before each test function, so each test
        // records into a store made from the template.
        store::Copy_Template(Stage_Folder() + QStringLiteral("Lumivera.tpl"), m_store);
    }

    // Qt Multimedia is no part of an activity's start: the sound module that
    // brings it is loaded once the window is on the screen, and the phrase
    // asked for at the start plays then.
    void soundModuleComesAfterTheWindow()
    {
        // Looks for the multimedia library in this process's memory map; where /proc cannot be
        // opened, the lambda reports false.
        const auto multimediaMapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
        };
        // Modules are loaded from the built module folder for this test only; the setting is
        // cleared at the end.
        Set_Module_Folder(QStringLiteral(LUMIVERA_MODULE_DIR));
        FakePlatform fake;
        {
            // The window lives in its own scope, so it is destroyed before the module folder is
            // cleared.
            FlashcardsWindow window(makeHandOff(3), 5);
            QSignalSpy plays(&window.sounds(), &PhraseSounds::playRequested);
            window.show();
            // show() already asks for the first phrase once, before the window is exposed.
            QCOMPARE(plays.size(), 1);
            // At that point the sound object is not open and the library is not mapped, so the
            // request waits.
            QVERIFY(!window.sounds().isOpen());
            QVERIFY(!multimediaMapped());
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // QTRY keeps the event loop running until the sound object opens after exposure.
            QTRY_VERIFY(window.sounds().isOpen());
            QVERIFY(multimediaMapped());
        }
        Set_Module_Folder(QString());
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
        // Stored as an int in the data table and cast back to a key.
        const auto knownKey = Qt::Key(known);
        FakePlatform fake;
        // The fake clock is fixed so that the saved date and time are known in advance.
        fake.now = QDateTime(QDate(2026, 5, 4), QTime(17, 30, 2));
        FlashcardsWindow window(makeHandOff(4, language), 3);
        window.show();
        QCOMPARE(window.windowTitle(), activity);
        // The whole window, in the middle of the screen.
        const QRect area = window.screen()->availableGeometry();
        // The frame, decorations included, must lie inside the available area, with its centre
        // within one pixel of the area's centre on both axes.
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
        // Accepts the letter followed by either " o " or " or ", so the same check covers both
        // languages.
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("lblHint"))->text().contains(letter + QStringLiteral(" o ")) ||
                window.findChild<QLabel *>(QStringLiteral("lblHint"))->text().contains(letter + QStringLiteral(" or ")));
        // Card 1 is known. On card 2, Return turns it and Left marks it not yet. On card 3, Space
        // turns it and Right marks it known.
        press(&window, knownKey);
        press(&window, Qt::Key_Return);
        press(&window, Qt::Key_Left); // not yet
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_Right);
        // Three cards are done and one remains, so the run is still open.
        QVERIFY(!window.isFinished());
        press(&window, Qt::Key_Space);
        // Card 4, turned with Space, is marked not yet with N, which ends the run.
        press(&window, Qt::Key_N);
        QVERIFY(window.isFinished());
        // The window saves in the background; QTRY polls until it reports the row saved.
        QTRY_VERIFY(window.resultSaved());
        QVERIFY(fake.boxes.isEmpty());

        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].name, QStringLiteral("Seán O'Brien"));
        QCOMPARE(rows[0].activity, activity);
        QCOMPARE(rows[0].subject, QStringLiteral("Greetings"));
        // Two of four cards were known: the text is "2/4" and the number is 50.
        QCOMPARE(rows[0].textScore, QStringLiteral("2/4"));
        QCOMPARE(rows[0].numberScore.toInt(), 50);
        QCOMPARE(rows[0].date, QStringLiteral("2026-05-04"));
        QCOMPARE(rows[0].time, QStringLiteral("17:30:02"));
        QCOMPARE(window.finishedTitle(), heading);
        // Known, not yet, known, not yet: each card's phrase once.
        const QList<int> &order = window.game().order();
        // order maps each card's position to its phrase index, so the outcomes list each phrase
        // once, with 100 or 0.
        QCOMPARE(phraseResults(activity),
                 (QList<PhraseOutcome>{{order[0], 100}, {order[1], 0}, {order[2], 100}, {order[3], 0}}));

        // Moves the fake clock past the result guard so that the next Return counts as a
        // deliberate press.
        fake.now = fake.now.addMSecs(ResultGuardMilliseconds);
        press(&window, Qt::Key_Return); // closes the finished window
        QVERIFY(!window.isVisible());
    }

    void listenChooseWithKeysOnly()
    {
        FakePlatform fake;
        ListenChooseWindow window(makeHandOff(3, QStringLiteral("Spanish")), 8);
        window.show();
        QList<PhraseOutcome> expected;
        for (int question = 0; question < 3; ++question) {
            QCOMPARE(window.game().choices().size(), 3);
            const int right = window.game().rightChoice();
            // Question 1 takes the next choice round the three, which is always a wrong one: with
            // right = 2, it picks (2 + 1) % 3 = 0.
            const int choice = question == 1 ? (right + 1) % 3 : right; // one wrong answer
            expected.append({window.game().currentPhrase(), question == 1 ? 0 : 100});
            press(&window, Qt::Key_R);                                  // replay: changes nothing
            press(&window, Qt::Key_Return);                             // no answer yet: stays
            QCOMPARE(window.game().position(), question);
            // Keys 1 to 3 pick choices 0 to 2.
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
        // Two of three right is 66.7, shown as "67 %"; the stored number is compared with 67.0, so
        // it is stored rounded as well.
        QCOMPARE(rows[0].textScore, QStringLiteral("67 %"));
        QCOMPARE(rows[0].numberScore.toDouble(), 67.0);
        QCOMPARE(phraseResults(QStringLiteral("Escucha y elige")), expected);
    }

    void pairsWithKeysOnly_data()
    {
        // Fewer moves score higher: every pair at the first try is 100.
        QTest::addColumn<QString>("language");
        // The rows match 100 × 3 pairs ÷ moves: 3 moves give 100, 4 give 75, 5 give 60.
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
        // Three phrases give six cards, laid out in three columns, so two rows.
        QCOMPARE(game.cardCount(), 6);
        QCOMPARE(window.columns(), 3);

        // Returns the index of the other card with the same phrase, or -1 when there is none.
        auto partner = [&game](int index) {
            for (int i = 0; i < game.cardCount(); ++i) {
                if (i != index && game.card(i).phrase == game.card(index).phrase)
                    return i;
            }
            return -1;
        };
        // Some misses, then every pair.
        int miss = 1;
        // miss is the first card whose phrase differs from card 0's, so turning card 0 and then
        // miss always makes a mismatch.
        while (game.card(miss).phrase == game.card(0).phrase)
            ++miss;
        for (int m = 0; m < misses; ++m) {
            goTo(window, 0);
            press(&window, Qt::Key_Space);
            goTo(window, miss);
            // Return turns the second card here, and Space turns it in the loop below; each turned
            // pair counts as one move.
            press(&window, Qt::Key_Return);
            QVERIFY(game.hasMismatch());
        }
        // Cards are visited in index order, and those already matched are skipped; each remaining
        // card and its partner make one move, three moves for three pairs.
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
        // The result page shows the same text that was stored.
        QVERIFY(window.resultText().contains(rows[0].textScore));
        QCOMPARE(game.outcomes().size(), 3);
        // One per-phrase row for each of the three pairs, in the game's outcome order.
        QCOMPARE(phraseResults(rows[0].activity), game.outcomes());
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
        // One card, so a single key after turning it ends the run; the heading depends on whether
        // that card was known.
        FlashcardsWindow window(makeHandOff(1, language), 1);
        window.show();
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key(key));
        QVERIFY(window.isFinished());
        QTEST(window.finishedTitle(), "heading");
        QTRY_VERIFY(window.resultSaved());
    }

    void dictationWithKeysOnly_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QString>("textScore");
        QTest::newRow("English") << "English" << "Dictation" << "83% of words";
        QTest::newRow("Spanish") << "Spanish" << "Dictado" << "83 % de palabras";
    }
    void dictationWithKeysOnly()
    {
        QFETCH(QString, language);
        FakePlatform fake;
        DictationWindow window(makeHandOff(3, language), 5);
        QSignalSpy plays(&window.sounds(), &PhraseSounds::playRequested);
        window.show();
        // Waits until the window is active so that the focus is set before key() and type() use
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *answer = window.findChild<QLineEdit *>(QStringLiteral("txtAnswer"));
        // The answer line has the focus from the start, so typing needs no click.
        QCOMPARE(QApplication::focusWidget(), answer);
        // The first phrase is heard at once.
        QCOMPARE(plays.size(), 1);
        QCOMPARE(plays.last().at(0).toInt(), window.game().currentPhrase());

        // Esc while typing asks; No keeps the run and what was typed.
        type(QStringLiteral("bue"));
        // Queued for the next question box; FakePlatform answers with it.
        fake.answers << Answer::No;
        key(Qt::Key_Escape);
        QCOMPARE(fake.boxes.size(), 1);
        // The stop question offers Yes and No, with No as the default.
        QCOMPARE(fake.boxes[0].buttons, Buttons::YesNoDefaultNo);
        QVERIFY(window.isVisible());
        QCOMPARE(answer->text(), QStringLiteral("bue"));
        // Three Backspaces remove "bue" and leave the line empty for the empty-Enter check.
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Backspace);
        // Enter with nothing typed checks nothing, and says so in red.
        key(Qt::Key_Return);
        QVERIFY(!window.game().isAnswered());
        auto *instruction = window.findChild<QLabel *>(QStringLiteral("lblSentence"));

        for (int question = 0; question < 3; ++question) {
            // The instruction is red only on the first question, right after the empty Enter;
            // later questions show it in deep blue.
            QCOMPARE(instruction->palette().color(QPalette::WindowText), question == 0 ? colors::Red : colors::DeepBlue);
            const int heard = int(plays.size());
            // Ctrl+R asks for one more play of the current phrase each time.
            key(Qt::Key_R, Qt::ControlModifier);
            QCOMPARE(plays.size(), heard + 1);
            // The game chooses the order of the phrases, so the typed answer is picked by the
            // current phrase's index.
            switch (window.game().currentPhrase()) {
            case 0: // "Buenos días": the accent from the arrow key
                type(QStringLiteral("buenos di"));
                // Up turns the "i" just before the cursor into "í".
                key(Qt::Key_Up);
                QCOMPARE(answer->text(), QStringLiteral("buenos dí"));
                type(QStringLiteral("as"));
                break;
            case 1: // "Buenas noches"
                // Case, extra spaces and the "!" do not count against this answer; phrase 1 is
                // scored 100 below.
                type(QStringLiteral("BUENAS   noches!"));
                break;
            default: // "¿Cómo estás?" without accents: half
                type(QStringLiteral("como estas"));
                break;
            }
            key(Qt::Key_Return);
            QVERIFY(window.game().isAnswered());
            // Enter held down: its repeats leave the marking on screen.
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QApplication::sendEvent(answer, &held);
            QCOMPARE(window.game().position(), question);
            const QString typed = answer->text();
            // Typing after the check leaves the answer unchanged.
            type(QStringLiteral("x")); // the answer stands once checked
            QCOMPARE(answer->text(), typed);
            verifyNothingClips(window);
            key(Qt::Key_Return);
        }
        QVERIFY(window.isFinished());
        QTRY_VERIFY(window.resultSaved());
        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QTEST(rows[0].activity, "activity");
        QTEST(rows[0].textScore, "textScore");
        // Three phrases of two words each give 12 half points; the two unaccented words lose one
        // half point each, and 10/12 = 83.3, which rounds to 83.
        QCOMPARE(rows[0].numberScore.toInt(), 83); // 10 of 12 half points
        // "¿Cómo estás?" without its accents: its share, a miss.
        QList<PhraseOutcome> expected;
        for (const PhraseOutcome &outcome : window.game().outcomes())
            expected.append({outcome.phrase, outcome.phrase == 2 ? 50 : 100});
        QCOMPARE(phraseResults(rows[0].activity), expected);

        // The keys now reach the result page.
        fake.now = fake.now.addMSecs(ResultGuardMilliseconds);
        key(Qt::Key_Return);
        QVERIFY(!window.isVisible());
    }

    void dictationWithTheMouse()
    {
        FakePlatform fake;
        DictationWindow window(makeHandOff({{"¿Cómo estás?", "How are you?", "How are you doing?"}}, "English"), 1);
        QSignalSpy plays(&window.sounds(), &PhraseSounds::playRequested);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *answer = window.findChild<QLineEdit *>(QStringLiteral("txtAnswer"));

        // A button for each of the taught language's special letters; a
        // click puts the letter where the cursor is and leaves the keyboard
        // in the answer.
        QMap<QString, QPushButton *> letters;
        // The visible letter buttons, keyed by the letter they show.
        for (QPushButton *letter : window.findChildren<QPushButton *>()) {
            if (letter->objectName().startsWith(QStringLiteral("btnLetter")) && letter->isVisible())
                letters[letter->text()] = letter;
        }
        // The native language is English and the letters offered are Spanish, the language taught
        // here.
        QCOMPARE(letters.size(), Special_Letters(QStringLiteral("Spanish")).size());
        QTest::mouseClick(answer, Qt::LeftButton);
        type(QStringLiteral("c"));
        QTest::mouseClick(letters.value(QStringLiteral("ó")), Qt::LeftButton);
        type(QStringLiteral("mo est"));
        QTest::mouseClick(letters.value(QStringLiteral("á")), Qt::LeftButton);
        type(QStringLiteral("s extra"));
        QCOMPARE(answer->text(), QStringLiteral("cómo estás extra"));
        QCOMPARE(QApplication::focusWidget(), answer);

        QTest::mouseClick(button(window, QStringLiteral("btnListen")), Qt::LeftButton);
        // One play at the start and one for the click.
        QCOMPARE(plays.size(), 2);
        QTest::mouseClick(button(window, QStringLiteral("btnCheck")), Qt::LeftButton);
        QVERIFY(window.game().isAnswered());
        // The words marked, the right text and its translations shown.
        auto *typedWords = window.findChild<QLabel *>(QStringLiteral("lblTyped"));
        auto *rightText = window.findChild<QLabel *>(QStringLiteral("lblExpected"));
        QVERIFY(typedWords->isVisible());
        QVERIFY(typedWords->text().contains(QStringLiteral("<s>extra</s>")));
        QVERIFY(rightText->text().contains(QStringLiteral("Cómo")));
        QVERIFY(rightText->text().contains(colors::Green.name()));
        QVERIFY(!rightText->text().contains(colors::Red.name()));
        // The second click on Check goes on; the only phrase is done, so the run ends.
        QTest::mouseClick(button(window, QStringLiteral("btnCheck")), Qt::LeftButton);
        QVERIFY(window.isFinished());
        QTRY_VERIFY(window.resultSaved());
        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].textScore, QStringLiteral("67% of words")); // an extra word counts
        // Two right words out of the three typed is 66.7, stored as 67.
        QCOMPARE(rows[0].numberScore.toInt(), 67);
    }

    void dictationOffersTheTaughtLanguagesLetters_data()
    {
        QTest::addColumn<QString>("code");
        // One row for each edition in the table, named by its program code.
        for (const Edition &edition : Edition_Table())
            QTest::newRow(qPrintable(edition.ProgramCode)) << edition.ProgramCode;
    }
    void dictationOffersTheTaughtLanguagesLetters()
    {
        QFETCH(QString, code);
        // The code comes from the same table, so Find_Edition returns an edition here.
        const Edition edition = *Find_Edition(code);
        HandOff handOff = makeHandOff(1, edition.NativeLanguage);
        // The hand-off's program code and taught language are replaced with the edition's, so the
        // window offers that language's letters.
        handOff.programCode = code;
        handOff.targetLanguage = edition.TargetLanguage;
        FakePlatform fake;
        DictationWindow window(handOff, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString shown;
        for (QPushButton *letter : window.findChildren<QPushButton *>()) {
            if (letter->objectName().startsWith(QStringLiteral("btnLetter")) && letter->isVisible())
                shown += letter->text();
        }
        // The buttons, in the order they were found, must spell the letters in the order of
        // Special_Letters.
        QCOMPARE(shown, Special_Letters(edition.TargetLanguage));
        // The keys that reach them are named only where there are some.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblHint"))->text().contains(QStringLiteral("↑ ↓")),
                 !shown.isEmpty());
        if (!shown.isEmpty()) {
            // Each language's first letter is an "a" with a mark.
            type(QStringLiteral("a"));
            key(Qt::Key_Up);
            // Up on a plain "a" gives the first special letter, which is shown's first character.
            QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txtAnswer"))->text(), shown.left(1));
        }
    }

    void wordOrderWithKeysOnly()
    {
        FakePlatform fake;
        const QList<PhraseLines> phrases{{"¿Dónde está el baño?", "Where is the bathroom?", ""},
                                         {"Me llamo \"Ana\"", "My name is \"Ana\"", ""},
                                         {"Hasta luego", "See you later", ""}};
        WordOrderWindow window(makeHandOff(phrases, QStringLiteral("Spanish")), 2);
        QSignalSpy plays(&window.sounds(), &PhraseSounds::playRequested);
        window.show();
        const WordOrderGame &game = window.game();
        for (int question = 0; question < 3; ++question) {
            // The number of tiles in the current phrase.
            const int count = int(game.tiles().size());
            if (question == 0) {
                // Enter alone places the tiles as dealt, never in the
                // phrase's order: the first one out of place is marked.
                press(&window, Qt::Key_Return, count);
                QCOMPARE(game.placed(), game.dealt());
                QVERIFY(game.firstWrong() >= 0);
                QCOMPARE(window.board()->tile(game.placed()[game.firstWrong()])->look(), TextTile::Look::Wrong);
                QVERIFY(plays.isEmpty());
                press(&window, Qt::Key_R); // nothing to hear before it is right
                QVERIFY(plays.isEmpty());
                // Backspace pressed once for each tile takes them all back, so the phrase starts
                // empty again.
                press(&window, Qt::Key_Backspace, count);
                QVERIFY(game.placed().isEmpty());
            }
            // Placing ids 0 up to count − 1 solves the phrase, because tile ids follow the
            // phrase's word order (see wordOrderWithTheMouse).
            for (int id = 0; id < count; ++id)
                placeWithKeys(window, id);
            // A failed QCOMPARE in placeWithKeys returns only from the helper; this check stops
            // the test function as well.
            if (QTest::currentTestFailed())
                return;
            // A right order is heard, and stays while Enter is held.
            QVERIFY(game.isSolved());
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QApplication::sendEvent(&window, &held);
            QCOMPARE(game.position(), question);
            // Solving the phrase asked for it to be played, and the last request is for the
            // current phrase.
            QCOMPARE(plays.last().at(0).toInt(), game.currentPhrase());
            const int heard = int(plays.size());
            press(&window, Qt::Key_R);
            QCOMPARE(plays.size(), heard + 1);
            verifyNothingClips(window);
            // Return on question 1 and Space on the others: both keys go on to the next phrase.
            press(&window, question == 1 ? Qt::Key_Return : Qt::Key_Space);
        }
        QVERIFY(window.isFinished());
        QTRY_VERIFY(window.resultSaved());
        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].activity, QStringLiteral("Ordena la frase"));
        // The first phrase was placed wrong once and the other two right at once: 2/3 at the first
        // try, 67.
        QCOMPARE(rows[0].textScore, QStringLiteral("2/3 a la primera"));
        QCOMPARE(rows[0].numberScore.toInt(), 67);
        QCOMPARE(game.outcomes().size(), 3);
        QCOMPARE(game.outcomes()[0].score, 0); // the first phrase was placed wrong first
        QCOMPARE(phraseResults(rows[0].activity), game.outcomes());
    }

    void wordOrderWithTheMouse()
    {
        FakePlatform fake;
        WordOrderWindow window(makeHandOff({{"¿Dónde está el baño?", "Where is the bathroom?", ""}}, "English"), 4);
        QSignalSpy plays(&window.sounds(), &PhraseSounds::playRequested);
        window.show();
        WordBoard *board = window.board();
        const WordOrderGame &game = window.game();
        QCOMPARE(game.tiles(), (QStringList{"¿Dónde", "está", "el", "baño?"}));

        // A click on a tile in the pool places it at the end of the strip.
        QTest::mouseClick(board->tile(2), Qt::LeftButton); // "el" first
        QCOMPARE(game.placed(), QList<int>{2});
        QVERIFY(board->stripArea().contains(board->tile(2)->geometry()));
        // "¿Dónde" dragged in before it.
        const QRect el = board->tile(2)->geometry();
        // Dropped at the left edge of "el", so it goes in before it.
        drag(board, 0, QPoint(el.left() + 4, el.center().y()));
        QCOMPARE(game.placed(), (QList<int>{0, 2}));
        // "el" dragged back below; a click on a placed tile takes it back too.
        drag(board, 2, board->poolArea().center());
        QCOMPARE(game.placed(), QList<int>{0});
        QVERIFY(board->poolArea().contains(board->tile(2)->geometry()));
        QTest::mouseClick(board->tile(1), Qt::LeftButton);
        QTest::mouseClick(board->tile(3), Qt::LeftButton);
        // The second click takes back the tile that the first click placed.
        QTest::mouseClick(board->tile(3), Qt::LeftButton);
        QCOMPARE(game.placed(), (QList<int>{0, 1}));
        QVERIFY(plays.isEmpty());
        QTest::mouseClick(board->tile(2), Qt::LeftButton);
        QTest::mouseClick(board->tile(3), Qt::LeftButton);
        // Tiles 0 to 3 in order solve the phrase, and the phrase is heard once.
        QVERIFY(game.isSolved());
        QCOMPARE(plays.size(), 1);
        for (int id = 0; id < 4; ++id)
            QCOMPARE(board->tile(id)->look(), TextTile::Look::Right);
        // A solved phrase stays as it is.
        QTest::mouseClick(board->tile(0), Qt::LeftButton);
        drag(board, 3, board->poolArea().center());
        QCOMPARE(game.placed(), (QList<int>{0, 1, 2, 3}));

        QTest::mouseClick(button(window, QStringLiteral("btnListen")), Qt::LeftButton);
        QCOMPARE(plays.size(), 2);
        QTest::mouseClick(button(window, QStringLiteral("btnNext")), Qt::LeftButton);
        QVERIFY(window.isFinished());
        QTRY_VERIFY(window.resultSaved());
        const QList<Result> rows = results();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].textScore, QStringLiteral("1/1 at the first try"));
        QCOMPARE(rows[0].numberScore.toInt(), 100);
    }

    // The buttons and the answer line as the student sees them: under the
    // pointer, pressed, and disabled or read-only once the answer is checked.
    void controlsShowTheirState_data()
    {
        using namespace colors;
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        // none is an empty string, meaning the pointer is not moved onto the control.
        const QString letter = QStringLiteral("btnLetter1"), main = QStringLiteral("btnListen"),
                      answer = QStringLiteral("txtAnswer"), none, over = QStringLiteral("over"),
                      pressed = QStringLiteral("pressed");
        const QColor white(Qt::white);
        QTest::newRow("button") << letter << false << none << white << MidBlue;
        QTest::newRow("button under the pointer") << letter << false << over << PaleAmber << DarkAmber;
        QTest::newRow("button pressed") << letter << false << pressed << PressedAmber << DarkAmber;
        QTest::newRow("button disabled") << letter << true << none << Background << DisabledBorder;
        QTest::newRow("button disabled under the pointer") << letter << true << over << Background << DisabledBorder;
        QTest::newRow("main button") << main << false << none << Amber << DarkAmber;
        QTest::newRow("main button under the pointer") << main << false << over << LightAmber << DarkAmber;
        QTest::newRow("main button pressed") << main << false << pressed << LightAmber << DarkAmber;
        QTest::newRow("answer being typed") << answer << false << none << white << DarkAmber;
        QTest::newRow("answer checked") << answer << true << none << PaleBlue << DarkAmber;
    }
    void controlsShowTheirState()
    {
        QFETCH(QString, control);
        QFETCH(bool, checked);
        QFETCH(QString, pointer);
        FakePlatform fake;
        DictationWindow window(makeHandOff(1), 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The checked rows type an answer and press Enter first, so the answer is marked before
        // the control is grabbed.
        if (checked) {
            type(QStringLiteral("buenos"));
            key(Qt::Key_Return);
            QVERIFY(window.game().isAnswered());
        }
        auto *widget = window.findChild<QWidget *>(control);
        QVERIFY(widget);
        // The pointer goes to the window's bottom-left corner first, so no control starts under
        // it.
        QTest::mouseMove(&window, QPoint(4, window.height() - 4));
        if (!pointer.isEmpty())
            QTest::mouseMove(widget);
        if (pointer == QLatin1String("pressed"))
            QTest::mousePress(widget, Qt::LeftButton);
        const QImage look = widget->grab().toImage();
        if (pointer == QLatin1String("pressed"))
            QTest::mouseRelease(widget, Qt::LeftButton);
        // The pixel at the top middle is read for the border, and the one 4 px in from the left at
        // mid height for the fill.
        QTEST(QColor(look.pixel(look.width() / 2, 0)), "border");
        QTEST(QColor(look.pixel(4, look.height() / 2)), "fill");
    }

    void phrasesAGameCannotUse()
    {
        // An empty phrase, a phrase of one word, one with a recording that
        // is no wave sound.
        const QList<PhraseLines> phrases{{"Hola", "Hello", ""}, {"", "Nothing", ""}, {"Adiós", "Goodbye", ""}};
        {
            // Dictation cannot ask a phrase it cannot play.
            FakePlatform fake;
            // The third argument, {3}, replaces phrase 3's recording with bytes that are not a
            // wave sound.
            DictationWindow window(makeHandOff(phrases, QStringLiteral("Spanish"), {3}), 1);
            window.show();
            QCOMPARE(fake.boxes.size(), 1);
            QVERIFY(fake.boxes[0].text.contains(QStringLiteral("La frase 2 no tiene palabras.")));
            QVERIFY(fake.boxes[0].text.contains(QStringLiteral("La grabación de la frase 3")));
            // Only phrase 1 is left, because phrases 2 and 3 were dropped.
            QCOMPARE(window.game().questionCount(), 1);
            QVERIFY(QTest::qWaitForWindowActive(&window));
            type(QStringLiteral("hola"));
            key(Qt::Key_Return);
            // The first Return checks the answer and the second goes on, which ends the run.
            key(Qt::Key_Return);
            QVERIFY(window.isFinished());
            QTRY_VERIFY(window.resultSaved());
        }
        {
            // Word Order plays the sound only once a phrase is right: the
            // phrase stays; a phrase of one word is right once placed.
            FakePlatform fake;
            WordOrderWindow window(makeHandOff(phrases, QStringLiteral("Spanish"), {3}), 1);
            window.show();
            QCOMPARE(fake.boxes.size(), 1);
            QVERIFY(fake.boxes[0].text.contains(QStringLiteral("La frase 2 no tiene palabras.")));
            QVERIFY(!fake.boxes[0].text.contains(QStringLiteral("frase 3")));
            // Phrases 1 and 3 remain, each one word long, so there is one tile per question.
            for (int question = 0; question < 2; ++question) {
                QCOMPARE(window.game().tiles().size(), 1);
                press(&window, Qt::Key_Return);
                QVERIFY(window.game().isSolved());
                press(&window, Qt::Key_Return);
            }
            QVERIFY(window.isFinished());
            QTRY_VERIFY(window.resultSaved());
        }
        const QList<Result> rows = results();
        // One row for each window, in the order the runs ended.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].textScore, QStringLiteral("100 % de palabras"));
        QCOMPARE(rows[1].textScore, QStringLiteral("2/2 a la primera"));
        // A phrase left out has no per-phrase result.
        QCOMPARE(phraseResults(QStringLiteral("Dictado")), (QList<PhraseOutcome>{{0, 100}}));
        QList<PhraseOutcome> placed = phraseResults(QStringLiteral("Ordena la frase"));
        // Sorted by phrase, because the game may ask the phrases in any order.
        std::sort(placed.begin(), placed.end(), [](const PhraseOutcome &a, const PhraseOutcome &b) { return a.phrase < b.phrase; });
        // Phrase index 1, the empty one, has no row.
        QCOMPARE(placed, (QList<PhraseOutcome>{{0, 100}, {2, 100}}));
    }

    void fortyWordPhrases()
    {
        const QStringList some{"el", "pequeño", "perro", "marrón", "corre", "rápidamente", "por", "la", "calle",
                               "mojada"};
        QStringList words;
        // Forty words, cycling four times through the ten.
        for (int i = 0; i < 40; ++i)
            words << some[i % some.size()];
        const QList<PhraseLines> phrases{{words.join(QLatin1Char(' ')) + QLatin1Char('.'), "A long one", ""}};
        {
            FakePlatform fake;
            WordOrderWindow window(makeHandOff(phrases, QStringLiteral("English")), 6);
            window.show();
            WordBoard *board = window.board();
            const QRect screen = window.screen()->availableGeometry();
            QVERIFY(screen.contains(window.frameGeometry()));
            // Every tile in its area, none over another, at a readable size.
            const auto verifyLaidOut = [board](const QRect &area) {
                for (int a = 0; a < board->tileCount(); ++a) {
                    QVERIFY2(area.contains(board->tile(a)->geometry()), qPrintable(board->tile(a)->text()));
                    for (int b = a + 1; b < board->tileCount(); ++b)
                        QVERIFY(!board->tile(a)->geometry().intersects(board->tile(b)->geometry()));
                }
            };
            // One tile for each word.
            QCOMPARE(board->tileCount(), 40);
            verifyLaidOut(board->poolArea());
            // Down goes to a tile of the next row.
            const int first = window.cursorTile();
            press(&window, Qt::Key_Down);
            // Down lands on a tile lower on the screen than the starting one.
            QVERIFY(board->tile(window.cursorTile())->y() > board->tile(first)->y());
            // Clicking the ids in order places the words in the phrase's order.
            for (int id = 0; id < 40; ++id)
                QTest::mouseClick(board->tile(id), Qt::LeftButton);
            QVERIFY(window.game().isSolved());
            verifyLaidOut(board->stripArea());
        }
        {
            // Typed without the accents: each of those words half.
            FakePlatform fake;
            DictationWindow window(makeHandOff(phrases, QStringLiteral("English")), 6);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // Three of the ten words, pequeño, marrón and rápidamente, lose an accent or tilde;
            // each appears 4 times, so 12 words are near and 28 are right.
            type(QString(words.join(QLatin1Char(' '))).replace(QStringLiteral("ñ"), QStringLiteral("n"))
                     .replace(QStringLiteral("ó"), QStringLiteral("o")).replace(QStringLiteral("á"), QStringLiteral("a")));
            key(Qt::Key_Return);
            const DictationMarking &marking = window.game().marking();
            QCOMPARE(marking.right, 28);
            QCOMPARE(marking.near, 12);
            // The marked words and the button to go on stay in the window.
            for (const char *name : {"lblTyped", "lblExpected"}) {
                auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
                // Each label is at least as tall as its text needs at its width, so no line is cut
                // off.
                QVERIFY(label->height() >= label->heightForWidth(label->width()));
            }
            // The button's geometry is mapped into window coordinates before the containment
            // check.
            QVERIFY(window.rect().contains(button(window, QStringLiteral("btnCheck"))->geometry().translated(
                button(window, QStringLiteral("btnCheck"))->parentWidget()->mapTo(&window, QPoint()))));
            QVERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
        }
    }

    void unwritableStoreOffersRetryAndSaysSo()
    {
        FakePlatform fake;
        HandOff handOff = makeHandOff(1);
        // A path inside a folder that does not exist.
        handOff.userStorePath = m_dir.filePath(QStringLiteral("gone/Users.dat"));
        // The first box asks whether to try again (Yes); the second is answered No.
        fake.answers << Answer::Yes << Answer::No; // try once more, then give up
        FlashcardsWindow window(handOff, 1);
        window.show();
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_K);
        QVERIFY(window.isFinished());
        // Waits until the window has stopped trying to save.
        QTRY_VERIFY(!window.isSaving());
        QVERIFY(!window.resultSaved());
        // One box for each failed attempt: the first try and the retry.
        QCOMPARE(fake.boxes.size(), 2);
        QVERIFY(fake.boxes[0].text.contains(QDir::toNativeSeparators(handOff.userStorePath)));
        QCOMPARE(fake.boxes[0].buttons, Buttons::YesNo);
        QVERIFY(window.resultText().contains(QStringLiteral("not saved")));
        QCOMPARE(saveStatusColor(window), colors::Red);
        QVERIFY(window.resultText().contains(QStringLiteral("1/1")));
        // Nothing is created at the path.
        QVERIFY(!QFile::exists(handOff.userStorePath));
        QVERIFY(results().isEmpty());
    }

    void busyStoreNeverFreezesTheWindow()
    {
        // Another program holds the user store while the run ends: the
        // window says it is saving and keeps answering; a close waits for
        // the row, which is saved as soon as the store is free.
        FakePlatform fake;
        // A second connection holds an exclusive transaction, so the window's write has to wait.
        auto other = std::make_unique<store::Connection>(store::MainStoreConnection(m_store));
        other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        FlashcardsWindow window(makeHandOff(1), 1);
        window.show();
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_K);
        QVERIFY(window.isFinished());
        // Right after the run ends, the window is still saving.
        QVERIFY(window.isSaving());
        QVERIFY(window.resultText().contains(QStringLiteral("Saving your result")));
        QCOMPARE(saveStatusColor(window), colors::MidBlue);

        // The window's thread is free: timers fire and keys are handled.
        bool ticked = false;
        // The timer fires only if the event loop runs during the save.
        QTimer::singleShot(50, &window, [&ticked] { ticked = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ticked, 1000);
        fake.now = fake.now.addMSecs(ResultGuardMilliseconds);
        press(&window, Qt::Key_Return);  // close: waits for the row
        // The close waits for the row while the store is still busy.
        QVERIFY(window.isVisible());
        QVERIFY(window.isSaving());

        other->execute(QStringLiteral("COMMIT"));
        // Commit frees the store and the reset closes the second connection.
        other.reset();
        // Up to 10 s for the pending save to finish and the close to go through.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
        QVERIFY(window.resultSaved());
        QCOMPARE(saveStatusColor(window), colors::Green);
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
        // One phrase gives two cards: Space, then Right and Space, make the only pair.
        PairsWindow window(makeHandOff(1), 2);
        window.show();
        press(&window, Qt::Key_Space);
        press(&window, Qt::Key_Right);
        press(&window, Qt::Key_Space);
        QVERIFY(window.isFinished());
        // Up to 15 s for the store's wait to run out and the question to appear.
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
        // No keeps the run; Yes at the second Esc stops it.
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
        // The real message box is used in place of FakePlatform's queued answers.
        BoxMessages boxes; // the activities' real question box
        platform().messages = &boxes;
        FlashcardsWindow window(makeHandOff(2), 3);
        window.show();

        // Esc and then Enter by a slip: the run goes on.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        answerNextBox([&defaultButton](QMessageBox *box) {
            defaultButton = box->standardButton(box->defaultButton());
            // Return takes the default button, which is No, so the run goes on.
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
        // The rows put the limit between 0.4 and 0.5 s after the result page; a repeating held key
        // never closes it, even after 1 s.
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
        // Moves the fake clock to the time of the second press.
        fake.now = fake.now.addMSecs(afterMilliseconds);
        // autoRepeat marks the event as a held key's repeat.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
        QApplication::sendEvent(&window, &key);
        QCOMPARE(window.isVisible(), !closes);
        // The row was saved whether or not the page closes.
        QCOMPARE(results().size(), 1); // saved either way
    }

    void longTextsFitTheirTiles()
    {
        const QString longPhrase =
            QStringLiteral("¿Podría decirme dónde está la estación de autobuses más cercana, por favor?");
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        // Three tile sizes, each fitted from the bold Arial font with 22 as the largest pixel
        // size.
        for (const QSize &size : {QSize(120, 50), QSize(140, 85), QSize(320, 120)}) {
            const QFont fitted = Fit_Font(longPhrase, size, font, 22);
            QVERIFY2(Text_Fits(longPhrase, size, fitted),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
            // Fitting must stop at 9 px or larger.
            QVERIFY(fitted.pixelSize() >= 9);
        }
        // Short texts keep the largest type.
        QCOMPARE(Fit_Font(QStringLiteral("Hola"), QSize(320, 120), font, 22).pixelSize(), 22);
    }
};

// A full application, because these tests show windows and message boxes.
QTEST_MAIN(TestActivityWindows)
#include "tst_activitywindows.moc"

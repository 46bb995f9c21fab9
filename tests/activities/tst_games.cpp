// The rules of the games, without windows: Flashcards scoring, the choices
// of Listen and Choose, Pairs matching and move counting, the comparison of
// Dictation, the deals and tries of Word Order.

#include "DictationGame.h"
#include "Edition.h"
#include "FlashcardsGame.h"
#include "ListenChooseGame.h"
#include "PairsGame.h"
#include "StudyFiles.h"
#include "WordOrderGame.h"

#include <QSet>
#include <QTest>

#include <algorithm>

using namespace lumi::activity;

namespace
{

// Sorts its own copy of the list, then requires the value i at position i for every i below count.
// value(i, -1) gives -1 past the end, so a short list fails. For example, {2, 0, 1} with count 3
// sorts to {0, 1, 2} and passes, while {0, 0, 1} fails at i = 1.
bool Is_Permutation(QList<int> order, int count)
{
    std::sort(order.begin(), order.end());
    for (int i = 0; i < count; ++i) {
        if (order.value(i, -1) != i)
            return false;
    }
    // Extra entries still fail here: {0, 1, 2, 2} with count 3 passes the loop, but its size of 4
    // does not match.
    return order.size() == count;
}

// Builds count phrase and translation pairs, "frase i" with "phrase i", so no two phrases or
// translations read the same. Partner and the side counting in the Pairs tests depend on that.
QList<PairsGame::Phrase> Phrases(int count)
{
    QList<PairsGame::Phrase> phrases;
    for (int i = 0; i < count; ++i)
        phrases.append({QStringLiteral("frase %1").arg(i), QStringLiteral("phrase %1").arg(i)});
    return phrases;
}

// The other card of card index's pair in a deal without shared texts.
int Partner(const PairsGame &game, int index)
{
    // Linear scan for the other card with the same phrase index. It returns -1 when no such card
    // exists.
    for (int i = 0; i < game.cardCount(); ++i) {
        if (i != index && game.card(i).phrase == game.card(index).phrase)
            return i;
    }
    return -1;
}

// One letter a word: Right, Near, Wrong, Missing, eXtra.
QString Marks(const QList<MarkedWord> &words)
{
    QString marks;
    for (const MarkedWord &word : words)
        marks += QLatin1Char("RNWMX"[int(word.mark)]);
    return marks;
}

// Turns a list of tile ids into their texts. The Word Order tests use it to compare what a deal
// reads with the phrase, so two ids with the same text read alike.
QStringList Texts_In(const QList<int> &ids, const QStringList &tiles)
{
    QStringList texts;
    for (int id : ids)
        texts << tiles[id];
    return texts;
}

// Gives count distinct words joined by single spaces, for example Words(3) is "w0 w1 w2". It is
// used to reach each game's MaxWords limit exactly, or one word over it.
QString Words(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("w%1").arg(i);
    return words.join(QLatin1Char(' '));
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data adds the table rows that QFETCH
// and QTEST read in the slot of the same name without the suffix.
class TestGames : public QObject
{
    Q_OBJECT

private slots:
    void flashcardsScoreKnownCards()
    {
        FlashcardsGame game(10, 42);
        QVERIFY(Is_Permutation(game.order(), 10));
        QCOMPARE(FlashcardsGame(10, 42).order(), game.order()); // the seed decides the order

        // Marking needs the card turned first.
        QVERIFY(!game.mark(true));
        // The refused mark leaves the game on its first card.
        QCOMPARE(game.position(), 0);
        QList<int> seen;
        QList<PhraseOutcome> expected;
        for (int i = 0; i < 10; ++i) {
            seen << game.currentPhrase();
            // A known card scores 100 and a not-yet card scores 0. i % 5 is 0 only at i = 0 and i
            // = 5, which gives the 8 known and 2 not-yet counts checked below.
            expected.append({game.currentPhrase(), i % 5 != 0 ? 100 : 0});
            QVERIFY(game.reveal());
            QVERIFY(game.isRevealed());
            QVERIFY(game.mark(i % 5 != 0)); // cards 0 and 5 not yet
            // Marking hides the card again, so the next card starts face down.
            QVERIFY(!game.isRevealed());
        }
        QCOMPARE(seen, game.order());
        QCOMPARE(game.outcomes(), expected); // each card once, as marked
        QVERIFY(game.isFinished());
        // Once every card has been marked, there is no current phrase and -1 is returned.
        QCOMPARE(game.currentPhrase(), -1);
        QCOMPARE(game.knownCount(), 8);
        QCOMPARE(game.notYetCount(), 2);
        QCOMPARE(game.result(), QStringLiteral("8/10"));
        // A finished game refuses further reveals and marks, and the result does not change.
        QVERIFY(!game.reveal());
        QVERIFY(!game.mark(true));
        QCOMPARE(game.result(), QStringLiteral("8/10"));

        // Even before any mark, a one-card deck reads "0/1". The denominator is the deck size, not
        // the number of cards marked so far.
        FlashcardsGame one(1, 7);
        QCOMPARE(one.result(), QStringLiteral("0/1"));
        QVERIFY(one.reveal() && one.mark(false));
        QCOMPARE(one.result(), QStringLiteral("0/1"));
    }

    void listenChooseDrawsChoicesFromTheRun_data()
    {
        QTest::addColumn<QStringList>("translations");
        QTest::addColumn<int>("choices");
        // The choices column is the number of translations offered each question. It is four, or
        // fewer when there are fewer distinct translations.
        QTest::newRow("ten phrases") << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"} << 4;
        QTest::newRow("four phrases") << QStringList{"a", "b", "c", "d"} << 4;
        QTest::newRow("three phrases") << QStringList{"a", "b", "c"} << 3;
        QTest::newRow("one phrase") << QStringList{"a"} << 1;
        // Translations a student would read as the same are offered once.
        QTest::newRow("shared translations") << QStringList{"Hello", "hello ", "Hi", "Hello"} << 2;
    }

    void listenChooseDrawsChoicesFromTheRun()
    {
        QFETCH(QStringList, translations);
        QFETCH(int, choices);
        // Each row is played with four seeds, so the checks hold across several different deals.
        for (quint32 seed : {1u, 2u, 3u, 99u}) {
            ListenChooseGame game(translations, seed);
            QCOMPARE(game.questionCount(), translations.size());
            QList<int> asked;
            while (!game.isFinished()) {
                const int phrase = game.currentPhrase();
                asked << phrase;
                const QStringList offered = game.choices();
                QCOMPARE(offered.size(), choices);
                // rightChoice() indexes the offered list and points at the current phrase's
                // translation exactly as written, trailing blank included.
                QCOMPARE(offered[game.rightChoice()], translations[phrase]);
                QSet<QString> distinct;
                for (const QString &text : offered) {
                    QVERIFY(translations.contains(text));
                    // Uses the same reading as the shared-translations row: blanks simplified and
                    // case ignored.
                    distinct.insert(text.simplified().toLower());
                }
                // If the set is as large as the list, no two offered texts read the same.
                QCOMPARE(distinct.size(), offered.size());
                QVERIFY(!game.next()); // an answer comes first
                QVERIFY(game.answer(game.rightChoice()));
                QVERIFY(!game.answer(game.rightChoice())); // only the first answer counts
                // next() is allowed only after an answer. It moves on to the next question.
                QVERIFY(game.next());
            }
            // Every phrase is asked exactly once, in some order.
            QVERIFY(Is_Permutation(asked, translations.size()));
            QCOMPARE(game.percent(), 100);
        }
    }

    void listenChooseCountsFirstAnswers()
    {
        const QStringList translations{"one", "two", "three", "four", "five", "six", "seven"};
        ListenChooseGame game(translations, 5);
        // A game built with the same translations and seed starts on the same phrase.
        QCOMPARE(ListenChooseGame(translations, 5).currentPhrase(), game.currentPhrase());
        QVERIFY(!game.answer(-1));
        // With seven translations four choices are offered, so only indices 0 to 3 are answers.
        // Both 4 and -1 are refused before anything is counted.
        QVERIFY(!game.answer(4));
        int question = 0;
        QList<PhraseOutcome> expected;
        while (!game.isFinished()) {
            // Right for questions 0, 2, 4, 6: four of seven.
            const int choice = question % 2 == 0 ? game.rightChoice() : (game.rightChoice() + 1) % 4;
            expected.append({game.currentPhrase(), question % 2 == 0 ? 100 : 0});
            QVERIFY(game.answer(choice));
            QVERIFY(!game.answer(game.rightChoice())); // a second answer changes nothing
            QCOMPARE(game.answeredRight(), question % 2 == 0);
            QCOMPARE(game.chosen(), choice);
            QVERIFY(game.next());
            ++question;
        }
        QCOMPARE(game.rightCount(), 4);
        // Four right answers out of seven is 57.14 %, reported as 57.
        QCOMPARE(game.percent(), 57); // 4/7 = 57.1 %
        QCOMPARE(game.outcomes(), expected);
        // After the last question, neither answer() nor next() is accepted.
        QVERIFY(!game.answer(0));
        QVERIFY(!game.next());
    }

    void dictationComparesWordByWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("phraseMarks");
        QTest::addColumn<QString>("typedMarks");
        QTest::addColumn<int>("percent");
        QTest::newRow("case, punctuation and blanks") << "  ¿cómo   ESTÁS " << "¿Cómo estás?" << "Spanish" << "RR" << "RR" << 100;
        QTest::newRow("quotes, tabs") << "me\tllamo  ana." << "Me llamo \"Ana\"" << "Spanish" << "RRR" << "RRR" << 100;
        QTest::newRow("accents left out: half") << "como estas" << "¿Cómo estás?" << "Spanish" << "NN" << "NN" << 50;
        // Two right words and one near word give (100 + 100 + 50) / 3 = 83.3, reported as 83.
        QTest::newRow("wrong accent: half") << "à la maisón" << "À la maison" << "French" << "RRN" << "RRN" << 83;
        QTest::newRow("a wrong word") << "buenas días" << "Buenos días" << "Spanish" << "WR" << "WR" << 50;
        // The missing word counts as not right. Two right out of three words gives 66.7, reported
        // as 67.
        QTest::newRow("a missing word") << "me llamo" << "Me llamo Ana" << "Spanish" << "RRM" << "RR" << 67;
        QTest::newRow("a missing first word") << "llamo Ana" << "Me llamo Ana" << "Spanish" << "MRR" << "RR" << 67;
        // The extra typed word adds to the total: 2 right out of 2 phrase words plus 1 extra gives
        // 2/3, which is 67.
        QTest::newRow("an extra word counts") << "hola hola amigo" << "Hola amigo" << "Spanish" << "RR" << "RXR" << 67;
        QTest::newRow("words swapped") << "días buenos" << "Buenos días" << "Spanish" << "WW" << "WW" << 0;
        QTest::newRow("only punctuation typed") << "¿?" << "Hola" << "Spanish" << "M" << "" << 0;
        QTest::newRow("German ae, ss") << "Muenchen ist gross" << "München ist groß" << "German" << "NRN" << "NRN" << 67;
        QTest::newRow("German dots left out") << "Munchen" << "München" << "German" << "N" << "N" << 50;
        QTest::newRow("ue is no ü but in German") << "pingueino" << "pingüino" << "Spanish" << "W" << "W" << 0;
        QTest::newRow("oe for œ") << "l'oeuf" << "L’œuf" << "French" << "N" << "N" << 50;
        QTest::newRow("apostrophes are one") << "l'été c'est" << "L’été, c’est" << "French" << "RR" << "RR" << 100;
        QTest::newRow("accents in English") << "cafe" << "café" << "English" << "N" << "N" << 50;
        // The lone "?" stays on "allez-vous ?" as one phrase word, marked W. The typed "vous" is
        // then an extra word, so the score is 1 right out of 3, or 33.
        QTest::newRow("a mark standing alone") << "comment allez vous" << "Comment allez-vous ?" << "French" << "RW"
                                               << "RWX" << 33;
    }
    void dictationComparesWordByWord()
    {
        QFETCH(QString, typed);
        QFETCH(QString, phrase);
        QFETCH(QString, language);
        // Arguments are the typed text, then the phrase, then the phrase's language, whose name
        // selects the language-specific rules the rows show.
        const DictationMarking marking = Mark_Dictation(typed, phrase, language);
        QTEST(Marks(marking.expected), "phraseMarks");
        QTEST(Marks(marking.typed), "typedMarks");
        QTEST(marking.percent(), "percent");
        // Each side shows its own words as written, in order.
        QStringList expected, typedWords;
        for (const MarkedWord &word : marking.expected)
            expected << word.text;
        for (const MarkedWord &word : marking.typed)
            typedWords << word.text;
        // Punctuation stays on its words and only blanks are squeezed. For example, "Comment
        // allez-vous ?" comes back as the two words "Comment" and "allez-vous ?".
        QCOMPARE(expected.join(QLatin1Char(' ')), phrase.simplified());
        // The typed side is skipped when it has no words. Typed "¿?" simplifies to non-empty text
        // but yields no words.
        if (!typedWords.isEmpty())
            QCOMPARE(typedWords.join(QLatin1Char(' ')), typed.simplified());
        // wrong also includes missing and extra words, so the three counts add up to the phrase's
        // words plus the extras. For example, "hola hola amigo" gives 2 + 0 + 1 = 2 + 1.
        QCOMPARE(marking.right + marking.near + marking.wrong,
                 int(expected.size() + Marks(marking.typed).count(QLatin1Char('X'))));
    }

    void specialLettersTurnInRounds_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("to");
        // The rows walk each language's cycle of letter forms. For example, u turns to ú, ú to ü,
        // and ü back to u, while back = true walks the same cycle the other way.
        QTest::newRow("u, ú") << "Spanish" << "u" << false << "ú";
        QTest::newRow("ú, ü") << "Spanish" << "ú" << false << "ü";
        QTest::newRow("ü, u: round") << "Spanish" << "ü" << false << "u";
        QTest::newRow("u back to ü") << "Spanish" << "u" << true << "ü";
        QTest::newRow("capital E") << "Spanish" << "E" << false << "É";
        QTest::newRow("n, ñ") << "Spanish" << "n" << false << "ñ";
        QTest::newRow("question mark") << "Spanish" << "?" << false << "¿";
        // A letter with no other forms comes back unchanged, as does any letter in English.
        QTest::newRow("no round for x") << "Spanish" << "x" << false << "x";
        QTest::newRow("French ë, e") << "French" << "ë" << false << "e";
        QTest::newRow("French o, ô") << "French" << "o" << false << "ô";
        QTest::newRow("French ô, œ") << "French" << "ô" << false << "œ";
        QTest::newRow("German s, ß") << "German" << "s" << false << "ß";
        QTest::newRow("Italian o, ò") << "Italian" << "o" << false << "ò";
        QTest::newRow("English: none") << "English" << "e" << false << "e";
    }
    void specialLettersTurnInRounds()
    {
        QFETCH(QString, language);
        QFETCH(QString, from);
        QFETCH(bool, back);
        // Every from value is a single character, so at(0) is the letter being turned.
        QTEST(QString(Next_Letter_Form(from.at(0), language, back)), "to");
    }

    void everyTaughtLanguageHasItsLetters()
    {
        // Every edition's taught language but English offers letters, and
        // each of them comes round from its plain letter.
        for (const lumi::Edition &edition : lumi::Edition_Table()) {
            const QString letters = Special_Letters(edition.TargetLanguage);
            // The set of letters is empty exactly when the taught language is English.
            QCOMPARE(letters.isEmpty(), edition.TargetLanguage == QLatin1String("English"));
            for (QChar letter : letters) {
                QChar form = letter;
                int steps = 0;
                // The loop turns at least once and stops on returning to the starting letter or
                // after ten steps. A letter that is its own next form exits with steps 0, and a
                // cycle of length n exits with steps n - 1.
                do {
                    form = Next_Letter_Form(form, edition.TargetLanguage);
                } while (form != letter && ++steps < 10);
                // The failure message names the letter whose cycle did not come back within ten
                // turns.
                QVERIFY2(steps < 10, qPrintable(QString(letter)));
            }
        }
    }

    void dictationLeavesOutWhatItCannotAsk()
    {
        using lumi::test::Wave_Bytes;
        // Phrases 1 and 2 have no words and phrase 3 is one word over the limit. Phrase 4's sound
        // bytes are not a wave. Phrase 6 has exactly MaxWords words and must still be asked.
        const QList<DictationGame::Phrase> phrases{
            {QStringLiteral("Hola"), Wave_Bytes(1)},
            {QString(), Wave_Bytes(2)},
            {QStringLiteral("¿ !"), Wave_Bytes(3)},
            {Words(DictationGame::MaxWords + 1), Wave_Bytes(4)},
            {QStringLiteral("Adiós"), QByteArray("ID3 not a wave at all")},
            {QStringLiteral("Buenos días"), Wave_Bytes(6)},
            {Words(DictationGame::MaxWords), Wave_Bytes(7)},
        };
        DictationGame game(phrases, QStringLiteral("Spanish"), 4);
        // The four left-out phrases are listed in phrase order, each with its reason.
        QCOMPARE(game.leftOut().size(), 4);
        const QList<std::pair<int, LeftOutReason>> expected{{1, LeftOutReason::NoWords},
                                                           {2, LeftOutReason::NoWords},
                                                           {3, LeftOutReason::TooManyWords},
                                                           {4, LeftOutReason::NoSound}};
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(game.leftOut()[k].phrase, expected[k].first);
            QCOMPARE(game.leftOut()[k].reason, expected[k].second);
        }
        // Only phrases 0, 5 and 6 remain to be asked.
        QCOMPARE(game.questionCount(), 3);

        // Blanks are no answer; a second answer does not count.
        QList<int> asked;
        QStringList answers{QStringLiteral("hola"), QStringLiteral("buenos dias"), Words(DictationGame::MaxWords)};
        // next() is refused before the current question has an answer.
        QVERIFY(!game.next());
        while (!game.isFinished()) {
            // Input made only of blanks and tabs is refused and leaves the question unanswered.
            QVERIFY(!game.answer(QStringLiteral(" \t ")));
            QVERIFY(!game.isAnswered());
            const int phrase = game.currentPhrase();
            asked << phrase;
            // Phrase 0 gets "hola" (all right), phrase 5 gets "buenos dias" (one right word, one
            // near), and phrase 6 gets its own words.
            QVERIFY(game.answer(phrase == 0 ? answers[0] : phrase == 5 ? answers[1] : answers[2]));
            QVERIFY(!game.answer(QStringLiteral("x")));
            QVERIFY(game.next());
        }
        std::sort(asked.begin(), asked.end());
        QCOMPARE(asked, (QList<int>{0, 5, 6}));
        // Half points over the whole run: 2 + 3 + 200 of 2 + 4 + 200.
        QCOMPARE(game.points(), 205);
        QCOMPARE(game.outOf(), 206);
        // 205/206 is 99.5 %, and the expected 100 shows the percent is rounded to the nearest
        // whole number, not cut down to 99.
        QCOMPARE(game.percent(), 100);
        QCOMPARE(game.outcomes().size(), 3);
        for (const PhraseOutcome &outcome : game.outcomes())
            QCOMPARE(outcome.score, outcome.phrase == 5 ? 75 : 100);
        // A finished game refuses any further answer.
        QVERIFY(!game.answer(QStringLiteral("hola")));
    }

    void wordTiles_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("Spanish marks") << "¿Cómo estás?" << QStringList{"¿Cómo", "estás?"};
        // Punctuation standing alone joins a neighbouring word. The French "?" attaches to the
        // word before it, and an opening « attaches to the word after it.
        QTest::newRow("French blank before ?") << "Comment allez-vous ?" << QStringList{"Comment", "allez-vous ?"};
        QTest::newRow("quotes standing alone") << "« Bonjour » dit-il" << QStringList{"« Bonjour »", "dit-il"};
        QTest::newRow("repeated blanks") << "  a \t  b " << QStringList{"a", "b"};
        QTest::newRow("one word") << "Hola" << QStringList{"Hola"};
        // Text made only of punctuation and blanks gives no tiles at all.
        QTest::newRow("no word") << " ¿ ! " << QStringList();
        QTest::newRow("empty") << "" << QStringList();
    }
    void wordTiles()
    {
        QFETCH(QString, phrase);
        QTEST(Word_Tiles(phrase), "tiles");
    }

    void wordOrderNeverDealsThePhrase_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("canDiffer");
        QTest::newRow("two words") << "Buenos días" << true;
        QTest::newRow("repeated words") << "no no y no" << true;
        // Uses the word limit of WordOrderGame, not of DictationGame.
        QTest::newRow("forty words") << Words(WordOrderGame::MaxWords) << true;
        QTest::newRow("one word") << "Hola" << false;
        // Here every order of the tiles reads the same, so no deal can differ from the phrase.
        QTest::newRow("one word repeated") << "sí sí sí" << false;
    }
    void wordOrderNeverDealsThePhrase()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, canDiffer);
        const QStringList tiles = Word_Tiles(phrase);
        // Tries 300 seeds. For each one the deal must use every tile id once and must read
        // differently from the phrase whenever that is possible; in "no no y no", swapping two
        // "no" tiles alone does not count.
        for (quint32 seed = 0; seed < 300; ++seed) {
            WordOrderGame game({phrase}, seed);
            QCOMPARE(game.tiles(), tiles);
            QVERIFY(Is_Permutation(game.dealt(), int(tiles.size())));
            QCOMPARE(Texts_In(game.dealt(), tiles) != tiles, canDiffer);
            // A new phrase starts with every dealt tile in the pool, in dealt order.
            QCOMPARE(game.pool(), game.dealt());
        }
    }

    void wordOrderCountsFirstTries()
    {
        const QStringList phrases{QStringLiteral("uno dos tres"), QString(), QStringLiteral("Hola"),
                                  Words(WordOrderGame::MaxWords + 1), QStringLiteral("a a b")};
        WordOrderGame game(phrases, 9);
        // The empty phrase 1 and the over-long phrase 3 are left out, so phrases 0, 2 and 4 are
        // played.
        QCOMPARE(game.leftOut().size(), 2);
        QCOMPARE(game.leftOut()[0].phrase, 1);
        QCOMPARE(game.leftOut()[0].reason, LeftOutReason::NoWords);
        QCOMPARE(game.leftOut()[1].phrase, 3);
        QCOMPARE(game.leftOut()[1].reason, LeftOutReason::TooManyWords);
        QCOMPARE(game.questionCount(), 3);

        while (!game.isFinished()) {
            const int phrase = game.currentPhrase();
            const int count = int(game.tiles().size());
            // next() is refused until the phrase is solved.
            QVERIFY(!game.next()); // not solved yet
            if (phrase == 0) {
                // Wrong: "tres dos uno". The first tile out of place is marked;
                // any change clears the mark.
                QVERIFY(game.place(2) && game.place(1));
                QVERIFY(!game.place(1)); // placed already
                // Placing the third tile fills the row. That counts as one try, and the row is
                // checked.
                QVERIFY(game.place(0));
                QCOMPARE(game.tries(), 1);
                // Tiles 0, 1 and 2 are "uno", "dos" and "tres", so the row {2, 1, 0} reads "tres
                // dos uno" and its first tile is already out of place.
                QCOMPARE(game.firstWrong(), 0);
                QVERIFY(!game.isSolved());
                // Taking back returns the last placed tile, 0, to the pool and clears the mark.
                QVERIFY(game.takeBackLast());
                QCOMPARE(game.firstWrong(), -1);
                QCOMPARE(game.placed(), (QList<int>{2, 1}));
                QCOMPARE(game.pool(), QList<int>{0});
                // Dropped before the others, then the last to the end.
                QVERIFY(game.move(0, 0));
                QCOMPARE(game.tries(), 2);
                QCOMPARE(game.firstWrong(), 1); // "uno tres dos"
                // Tile 2 is already at position 1, so the move changes nothing and counts no try.
                QVERIFY(!game.move(2, 1));      // no change, no try
                // Moving tile 2 to position 2 gives {0, 1, 2}, which reads "uno dos tres" and
                // solves the phrase on the third try.
                QVERIFY(game.move(2, 2));
                QCOMPARE(game.tries(), 3);
            } else if (phrase == 4) {
                // The two "a" tiles stand for each other.
                const QList<int> dealt = game.dealt();
                // Sorting the ids by text puts both "a" tiles first in whatever id order they
                // have, and the phrase counts as solved either way.
                QList<int> byText = dealt;
                std::sort(byText.begin(), byText.end(),
                          [&game](int x, int y) { return game.tiles()[x] < game.tiles()[y]; });
                for (int id : byText)
                    QVERIFY(game.place(id));
            } else {
                QCOMPARE(count, 1); // one word: right once placed
                QVERIFY(game.place(0));
            }
            QVERIFY(game.isSolved());
            QCOMPARE(game.firstWrong(), -1);
            // Once solved, a phrase accepts no take-back and no move.
            QVERIFY(!game.takeBackLast()); // a solved phrase stays
            QVERIFY(!game.move(0, 0));
            QVERIFY(game.next());
        }
        // Phrases 2 and 4 were right on the first try and phrase 0 was not. Two of three is 66.7
        // %, reported as 67.
        QCOMPARE(game.rightFirstTry(), 2);
        QCOMPARE(game.percent(), 67);
        QCOMPARE(game.outcomes().size(), 3);
        for (const PhraseOutcome &outcome : game.outcomes())
            QCOMPARE(outcome.score, outcome.phrase == 0 ? 0 : 100);
    }

    void pairsMatchAndCountMoves()
    {
        // Six phrases give twelve cards, one phrase card and one translation card per phrase.
        PairsGame game(Phrases(6), 11);
        QCOMPARE(game.cardCount(), 12);
        QCOMPARE(game.pairCount(), 6);
        QMap<int, int> sides;
        for (int i = 0; i < 12; ++i)
            sides[game.card(i).phrase] += game.card(i).side == PairsGame::Side::Phrase ? 1 : 10;
        for (int count : sides)
            QCOMPARE(count, 11); // one phrase card and one translation card each

        // A miss: two cards that do not belong together stay open until the
        // next card is turned, and count as a move.
        const int first = 0;
        int other = 1;
        // Six distinct phrases ensure that some card other than card 0 belongs to a different
        // phrase.
        while (game.card(other).phrase == game.card(first).phrase)
            ++other;
        QCOMPARE(game.flip(first), PairsGame::Flip::First);
        // Flipping a card that is already open is ignored and counts no move.
        QCOMPARE(game.flip(first), PairsGame::Flip::Ignored); // already open
        QCOMPARE(game.flip(other), PairsGame::Flip::Mismatch);
        QCOMPARE(game.moves(), 1);
        QVERIFY(game.hasMismatch());
        QCOMPARE(game.mismatch(), (QList<int>{first, other}));
        QVERIFY(game.card(first).faceUp && game.card(other).faceUp);

        // The next turn hides them first; then a match stays open.
        const int partner = Partner(game, first);
        // Turning any card while a mismatch is showing first hides both mismatched cards, then
        // starts a new move.
        QCOMPARE(game.flip(partner), PairsGame::Flip::First);
        QVERIFY(!game.hasMismatch());
        QVERIFY(!game.card(first).faceUp && !game.card(other).faceUp);
        QCOMPARE(game.flip(first), PairsGame::Flip::Match);
        QCOMPARE(game.lastMatchedPhrase(), game.card(first).phrase);
        QVERIFY(game.card(first).matched && game.card(partner).matched);
        QCOMPARE(game.moves(), 2);
        QCOMPARE(game.pairsFound(), 1);
        // A matched card is ignored, and the move count stays at 2.
        QCOMPARE(game.flip(first), PairsGame::Flip::Ignored); // matched cards stay put
        QCOMPARE(game.moves(), 2);

        // Each remaining pair is opened in one move. The partner of a card is matched during the
        // loop, so it is skipped when the loop reaches it.
        for (int i = 0; i < game.cardCount(); ++i) {
            if (game.card(i).matched)
                continue;
            QCOMPARE(game.flip(i), PairsGame::Flip::First);
            QCOMPARE(game.flip(Partner(game, i)), PairsGame::Flip::Match);
        }
        QVERIFY(game.isFinished());
        QCOMPARE(game.moves(), 7); // one miss and six pairs
        // Indices outside 0 to 11 are ignored, not treated as cards.
        QCOMPARE(game.flip(-1), PairsGame::Flip::Ignored);
        QCOMPARE(game.flip(12), PairsGame::Flip::Ignored);
    }

    void pairsCountKnowingWrongPairsAgainstPhrases_data()
    {
        // Moves as the cards turned: P<n> the phrase card of phrase n, T<n>
        // its translation card. Every phrase's pair is then opened.
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QList<int>>("firstTries"); // by phrase
        // firstTries gives the expected score of phrases 0, 1 and 2. It is 100 when no wrong move
        // counted against the phrase and 0 otherwise.
        QTest::newRow("no wrong move") << "" << QList<int>{100, 100, 100};
        QTest::newRow("two fresh cards: a guess") << "P0 T1" << QList<int>{100, 100, 100};
        QTest::newRow("a seen card, then a fresh one: a guess") << "P0 T1 P0 T2" << QList<int>{100, 100, 100};
        // In the second move, the fresh P2 is paired with T1, which was seen in the first move.
        // Both phrase 1 and phrase 2 lose their first try.
        QTest::newRow("a fresh card, then a wrong one seen before") << "P0 T1 P2 T1" << QList<int>{100, 0, 0};
        QTest::newRow("both seen, paired wrongly") << "P0 T1 P1 T0 P0 T1" << QList<int>{0, 0, 100};
        QTest::newRow("two phrase cards say nothing of meanings") << "P0 P1 P2 P1" << QList<int>{100, 100, 100};
        QTest::newRow("two translation cards neither") << "T0 T1 T2 T1" << QList<int>{100, 100, 100};
    }
    void pairsCountKnowingWrongPairsAgainstPhrases()
    {
        QFETCH(QString, moves);
        QFETCH(QList<int>, firstTries);
        PairsGame game(Phrases(3), 17);
        // Finds a card by its name: the letter picks the side and the digits the phrase number. It
        // returns -1 when no card matches.
        const auto card = [&game](const QString &name) {
            const PairsGame::Side side = name[0] == QLatin1Char('P') ? PairsGame::Side::Phrase : PairsGame::Side::Translation;
            for (int i = 0; i < game.cardCount(); ++i) {
                if (game.card(i).phrase == name.mid(1).toInt() && game.card(i).side == side)
                    return i;
            }
            return -1;
        };
        const QStringList turned = moves.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The names are taken two at a time. Every pair must open as a First turn followed by a
        // Mismatch.
        for (int i = 0; i + 1 < turned.size(); i += 2) {
            QCOMPARE(game.flip(card(turned[i])), PairsGame::Flip::First);
            QCOMPARE(game.flip(card(turned[i + 1])), PairsGame::Flip::Mismatch);
        }
        for (int phrase = 0; phrase < 3; ++phrase) {
            // The result of the translation card's flip is not checked. The phrase card turned
            // next must complete the match.
            game.flip(card(QStringLiteral("T%1").arg(phrase)));
            QCOMPARE(game.flip(card(QStringLiteral("P%1").arg(phrase))), PairsGame::Flip::Match);
        }
        QVERIFY(game.isFinished());
        QList<PhraseOutcome> expected;
        for (int phrase = 0; phrase < 3; ++phrase)
            expected.append({phrase, firstTries[phrase]});
        // Each phrase appears once in the outcomes. Here the pairs are opened in phrase order 0,
        // 1, 2.
        QCOMPARE(game.outcomes(), expected); // once each, in the order opened
    }

    void pairsWithSharedTranslationsCanAlwaysFinish()
    {
        // Two phrases share a translation: either translation card pairs
        // with either of their phrase cards, and the deal still finishes.
        const QList<PairsGame::Phrase> phrases{{"Hola", "Hello"}, {"Buenas", "hello"}, {"Adiós", "Goodbye"}};
        for (quint32 seed = 0; seed < 20; ++seed) {
            PairsGame game(phrases, seed);
            // Turn every phrase card with the first translation card that
            // reads the same, as a student would.
            for (int p = 0; p < game.cardCount(); ++p) {
                if (game.card(p).side != PairsGame::Side::Phrase || game.card(p).matched)
                    continue;
                for (int t = 0; t < game.cardCount(); ++t) {
                    const PairsGame::Card &card = game.card(t);
                    if (card.side == PairsGame::Side::Translation && !card.matched &&
                        card.text.toLower() == phrases[game.card(p).phrase].translation.toLower()) {
                        QCOMPARE(game.flip(p), PairsGame::Flip::First);
                        QCOMPARE(game.flip(t), PairsGame::Flip::Match);
                        break;
                    }
                }
            }
            QVERIFY(game.isFinished());
            // Three pairs opened without a miss take exactly three moves for every seed.
            QCOMPARE(game.moves(), 3);
        }
        // Two phrase cards never pair, even with one translation.
        PairsGame game(phrases, 3);
        int a = -1, b = -1;
        for (int i = 0; i < game.cardCount(); ++i) {
            if (game.card(i).side == PairsGame::Side::Phrase)
                (a < 0 ? a : b) = i;
        }
        QVERIFY(!game.belongTogether(a, b));
    }

    void pairsGrid_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("columns");
        // Each row gives a card count and the column count Pairs_Columns must choose for it.
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("4") << 4 << 4;
        QTest::newRow("6") << 6 << 3;
        QTest::newRow("8") << 8 << 4;
        QTest::newRow("10") << 10 << 5;
        QTest::newRow("12") << 12 << 4;
        QTest::newRow("14") << 14 << 5;
        QTest::newRow("16") << 16 << 4;
        QTest::newRow("18") << 18 << 5;
        QTest::newRow("20") << 20 << 5;
    }

    void pairsGrid()
    {
        QFETCH(int, cards);
        QFETCH(int, columns);
        QCOMPARE(Pairs_Columns(cards), columns);
        // The number of rows is cards divided by columns, rounded up. For example, 14 cards in 5
        // columns make 3 rows, within the limit of 4.
        QVERIFY((cards + columns - 1) / columns <= 4);
        // Every card can be reached from the first with the arrow keys, and
        // no step leaves the deal.
        QSet<int> reached{0};
        QList<int> todo{0};
        while (!todo.isEmpty()) {
            const int at = todo.takeLast();
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int to = Pairs_Step(at, dx, dy, cards, columns);
                QVERIFY(to >= 0 && to < cards);
                if (!reached.contains(to)) {
                    reached.insert(to);
                    todo << to;
                }
            }
        }
        QCOMPARE(reached.size(), cards);
        // A diagonal step off the first or last card is expected to leave the selection where it
        // is.
        QCOMPARE(Pairs_Step(0, -1, -1, cards, columns), 0);
        QCOMPARE(Pairs_Step(cards - 1, 1, 1, cards, columns), cards - 1);
    }
};

// Runs the tests under a console application, with no window system.
QTEST_GUILESS_MAIN(TestGames)
#include "tst_games.moc"

// The rules of the three games, without windows: Flashcards scoring, the
// choices of Listen and Choose, Pairs matching and move counting.

#include "FlashcardsGame.h"
#include "ListenChooseGame.h"
#include "PairsGame.h"

#include <QSet>
#include <QTest>

#include <algorithm>

using namespace lumi::activity;

namespace
{

bool Is_Permutation(QList<int> order, int count)
{
    std::sort(order.begin(), order.end());
    for (int i = 0; i < count; ++i) {
        if (order.value(i, -1) != i)
            return false;
    }
    return order.size() == count;
}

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
    for (int i = 0; i < game.cardCount(); ++i) {
        if (i != index && game.card(i).phrase == game.card(index).phrase)
            return i;
    }
    return -1;
}

} // namespace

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
        QCOMPARE(game.position(), 0);
        QList<int> seen;
        for (int i = 0; i < 10; ++i) {
            seen << game.currentPhrase();
            QVERIFY(game.reveal());
            QVERIFY(game.isRevealed());
            QVERIFY(game.mark(i % 5 != 0)); // cards 0 and 5 not yet
            QVERIFY(!game.isRevealed());
        }
        QCOMPARE(seen, game.order());
        QVERIFY(game.isFinished());
        QCOMPARE(game.currentPhrase(), -1);
        QCOMPARE(game.knownCount(), 8);
        QCOMPARE(game.notYetCount(), 2);
        QCOMPARE(game.result(), QStringLiteral("8/10"));
        QVERIFY(!game.reveal());
        QVERIFY(!game.mark(true));
        QCOMPARE(game.result(), QStringLiteral("8/10"));

        FlashcardsGame one(1, 7);
        QCOMPARE(one.result(), QStringLiteral("0/1"));
        QVERIFY(one.reveal() && one.mark(false));
        QCOMPARE(one.result(), QStringLiteral("0/1"));
    }

    void listenChooseDrawsChoicesFromTheRun_data()
    {
        QTest::addColumn<QStringList>("translations");
        QTest::addColumn<int>("choices");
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
        for (quint32 seed : {1u, 2u, 3u, 99u}) {
            ListenChooseGame game(translations, seed);
            QCOMPARE(game.questionCount(), translations.size());
            QList<int> asked;
            while (!game.isFinished()) {
                const int phrase = game.currentPhrase();
                asked << phrase;
                const QStringList offered = game.choices();
                QCOMPARE(offered.size(), choices);
                QCOMPARE(offered[game.rightChoice()], translations[phrase]);
                QSet<QString> distinct;
                for (const QString &text : offered) {
                    QVERIFY(translations.contains(text));
                    distinct.insert(text.simplified().toLower());
                }
                QCOMPARE(distinct.size(), offered.size());
                QVERIFY(!game.next()); // an answer comes first
                QVERIFY(game.answer(game.rightChoice()));
                QVERIFY(!game.answer(game.rightChoice())); // only the first answer counts
                QVERIFY(game.next());
            }
            QVERIFY(Is_Permutation(asked, translations.size()));
            QCOMPARE(game.percent(), 100);
        }
    }

    void listenChooseCountsFirstAnswers()
    {
        const QStringList translations{"one", "two", "three", "four", "five", "six", "seven"};
        ListenChooseGame game(translations, 5);
        QCOMPARE(ListenChooseGame(translations, 5).currentPhrase(), game.currentPhrase());
        QVERIFY(!game.answer(-1));
        QVERIFY(!game.answer(4));
        int question = 0;
        while (!game.isFinished()) {
            // Right for questions 0, 2, 4, 6: four of seven.
            const int choice = question % 2 == 0 ? game.rightChoice() : (game.rightChoice() + 1) % 4;
            QVERIFY(game.answer(choice));
            QCOMPARE(game.answeredRight(), question % 2 == 0);
            QCOMPARE(game.chosen(), choice);
            QVERIFY(game.next());
            ++question;
        }
        QCOMPARE(game.rightCount(), 4);
        QCOMPARE(game.percent(), 57); // 4/7 = 57.1 %
        QVERIFY(!game.answer(0));
        QVERIFY(!game.next());
    }

    void pairsMatchAndCountMoves()
    {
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
        while (game.card(other).phrase == game.card(first).phrase)
            ++other;
        QCOMPARE(game.flip(first), PairsGame::Flip::First);
        QCOMPARE(game.flip(first), PairsGame::Flip::Ignored); // already open
        QCOMPARE(game.flip(other), PairsGame::Flip::Mismatch);
        QCOMPARE(game.moves(), 1);
        QVERIFY(game.hasMismatch());
        QCOMPARE(game.mismatch(), (QList<int>{first, other}));
        QVERIFY(game.card(first).faceUp && game.card(other).faceUp);

        // The next turn hides them first; then a match stays open.
        const int partner = Partner(game, first);
        QCOMPARE(game.flip(partner), PairsGame::Flip::First);
        QVERIFY(!game.hasMismatch());
        QVERIFY(!game.card(first).faceUp && !game.card(other).faceUp);
        QCOMPARE(game.flip(first), PairsGame::Flip::Match);
        QCOMPARE(game.lastMatchedPhrase(), game.card(first).phrase);
        QVERIFY(game.card(first).matched && game.card(partner).matched);
        QCOMPARE(game.moves(), 2);
        QCOMPARE(game.pairsFound(), 1);
        QCOMPARE(game.flip(first), PairsGame::Flip::Ignored); // matched cards stay put
        QCOMPARE(game.moves(), 2);

        for (int i = 0; i < game.cardCount(); ++i) {
            if (game.card(i).matched)
                continue;
            QCOMPARE(game.flip(i), PairsGame::Flip::First);
            QCOMPARE(game.flip(Partner(game, i)), PairsGame::Flip::Match);
        }
        QVERIFY(game.isFinished());
        QCOMPARE(game.moves(), 7); // one miss and six pairs
        QCOMPARE(game.flip(-1), PairsGame::Flip::Ignored);
        QCOMPARE(game.flip(12), PairsGame::Flip::Ignored);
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
        QCOMPARE(Pairs_Step(0, -1, -1, cards, columns), 0);
        QCOMPARE(Pairs_Step(cards - 1, 1, 1, cards, columns), cards - 1);
    }
};

QTEST_GUILESS_MAIN(TestGames)
#include "tst_games.moc"

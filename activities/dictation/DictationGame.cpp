/*
 * Marks a typed dictation against its phrase and runs a shuffled series of phrases. Mark_Dictation
 * splits both texts with Phrase_Words, compares words through Exact_Form and then Plain_Form,
 * aligns the two lists with a table of costs in half points, and walks that table to label each
 * word before summing the points. DictationGame keeps the playable phrases in a shuffled order and
 * moves through them with answer() and then next(), each refusing when called out of turn, and
 * adds every marking to the run's totals. Special_Letters and Next_Letter_Form serve the typing
 * aids from one letter table.
 */
#include "DictationGame.h"

#include "Scores.h"
#include "Shuffle.h"
#include "Wave.h"
#include "Words.h"

#include <vector>

namespace lumi::activity
{
namespace
{

bool Is_German(const QString &language)
{
    // Surrounding blanks and letter case in the language name are ignored.
    return language.trimmed().compare(QLatin1String("German"), Qt::CaseInsensitive) == 0;
}

// Letter case and the typographic apostrophe never make a word wrong.
QString Exact_Form(const QString &word)
{
    // NFC first, so a letter typed as a base plus a combining accent equals the same letter typed
    // precomposed; case folding then makes "Casa" and "casa" equal.
    QString form = word.normalized(QString::NormalizationForm_C).toCaseFolded();
    for (QChar apostrophe : {QChar(0x2019), QChar(0x2018), QChar(0x02BC)})
        form.replace(apostrophe, QLatin1Char('\''));
    return form;
}

// The word without accents and with special letters written out, as a
// keyboard without them would give it.
QString Plain_Form(const QString &word, bool germanVowels)
{
    // Starts from the exact form, so case and apostrophes are already evened out. The written-out
    // letters below are replaced before decomposing, because decomposition alone would leave them
    // as they are.
    QString form = Exact_Form(word);
    // Only when asked: without this, the same three letters decompose and lose their marks, so
    // they compare as a plain vowel. Compare_Words tries both, so German accepts either spelling.
    if (germanVowels) {
        form.replace(QChar(0xE4), QLatin1String("ae"));
        form.replace(QChar(0xF6), QLatin1String("oe"));
        form.replace(QChar(0xFC), QLatin1String("ue"));
    }
    form.replace(QChar(0xDF), QLatin1String("ss"));
    form.replace(QChar(0xE6), QLatin1String("ae"));
    form.replace(QChar(0x153), QLatin1String("oe"));
    form.replace(QChar(0xF8), QLatin1Char('o'));
    // NFD splits each accented letter into base and marks, and the loop keeps only the bases: "é"
    // becomes "e".
    form = form.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(form.size());
    for (QChar c : form) {
        if (!c.isMark())
            plain.append(c);
    }
    return plain;
}

WordMark Compare_Words(const QString &typed, const QString &expected, bool german)
{
    // The exact test comes first, so a word equal in both forms is Right, never Near.
    if (Exact_Form(typed) == Exact_Form(expected))
        return WordMark::Right;
    if (Plain_Form(typed, false) == Plain_Form(expected, false) ||
        (german && Plain_Form(typed, true) == Plain_Form(expected, true)))
        return WordMark::Near;
    return WordMark::Wrong;
}

// Costs in half points: what a word loses.
int Cost(WordMark mark)
{
    // Missing and Extra are never passed here; Mark_Dictation charges them 2 directly, the same as
    // Wrong.
    switch (mark) {
    case WordMark::Right:
        return 0;
    case WordMark::Near:
        return 1;
    default:
        return 2;
    }
}

QChar Base_Letter(QChar letter)
{
    // The inverted marks have no accent to strip, so they are mapped to their plain forms by hand.
    if (letter == QChar(0xBF)) // ¿
        return QLatin1Char('?');
    if (letter == QChar(0xA1)) // ¡
        return QLatin1Char('!');
    const QString plain = Plain_Form(QString(letter), false);
    // A letter written out as two takes the first of them; an empty plain form (a lone combining
    // mark) keeps the letter itself.
    return plain.isEmpty() ? letter : plain.at(0);
}

} // namespace

int DictationMarking::percent() const
{
    // Half points over half points, so the share comes out the same as counting whole words.
    return Percent_Score(points, outOf);
}

QStringList Dictation_Words(const QString &text)
{
    QStringList words;
    for (const PhraseWord &word : Phrase_Words(text))
        words.append(word.word);
    return words;
}

DictationMarking Mark_Dictation(const QString &typedText, const QString &phrase, const QString &taughtLanguage)
{
    const QList<PhraseWord> typed = Phrase_Words(typedText);
    const QList<PhraseWord> expected = Phrase_Words(phrase);
    const bool german = Is_German(taughtLanguage);
    const qsizetype n = typed.size(), m = expected.size();

    // The cheapest alignment of the two word lists (edit distance over
    // words): a word typed in the place of another is wrong, a word left out
    // is missing, a word too many is extra. cost(i, j) is the cost of the
    // rest of both lists from typed word i and phrase word j on, so the
    // marks are read from the first words on and, between equal choices,
    // the earlier words pair up.
    const auto at = [m](qsizetype i, qsizetype j) { return std::size_t(i * (m + 1) + j); };
    // Row-major (n + 1) by (m + 1) table: row n and column m hold the cost once one list is used
    // up.
    std::vector<int> cost(std::size_t((n + 1) * (m + 1)), 0);
    std::vector<WordMark> pair(cost.size(), WordMark::Wrong);
    for (qsizetype i = n; i >= 0; --i) {
        for (qsizetype j = m; j >= 0; --j) {
            if (i == n || j == m) {
                // Each word left over costs 2: with 2 typed words and 3 in the phrase, cost(2, 2)
                // is 2 and cost(0, 3) is 4.
                cost[at(i, j)] = int(2 * ((n - i) + (m - j)));
                continue;
            }
            pair[at(i, j)] = Compare_Words(typed[i].word, expected[j].word, german);
            cost[at(i, j)] = std::min(
                {cost[at(i + 1, j + 1)] + Cost(pair[at(i, j)]), cost[at(i + 1, j)] + 2, cost[at(i, j + 1)] + 2});
        }
    }

    DictationMarking marking;
    QList<MarkedWord> typedMarks, expectedMarks;
    qsizetype i = 0, j = 0;
    // Each step uses up a typed word, a phrase word or both, so the walk ends after at most n + m
    // steps.
    while (i < n || j < m) {
        // Between equal choices a word stands against a word: one typed in
        // the place of another is shown there, not as missing and extra.
        if (i < n && j < m && cost[at(i, j)] == cost[at(i + 1, j + 1)] + Cost(pair[at(i, j)])) {
            typedMarks.append({typed[i].written, pair[at(i, j)]});
            expectedMarks.append({expected[j].written, pair[at(i, j)]});
            ++i;
            ++j;
        } else if (j < m && (i == n || cost[at(i, j)] == cost[at(i, j + 1)] + 2)) {
            expectedMarks.append({expected[j].written, WordMark::Missing});
            ++j;
        } else {
            typedMarks.append({typed[i].written, WordMark::Extra});
            ++i;
        }
    }
    marking.typed = typedMarks;
    marking.expected = expectedMarks;
    int extra = 0;
    for (const MarkedWord &word : typedMarks)
        extra += word.mark == WordMark::Extra ? 1 : 0;
    for (const MarkedWord &word : expectedMarks) {
        if (word.mark == WordMark::Right)
            ++marking.right;
        else if (word.mark == WordMark::Near)
            ++marking.near;
        else
            ++marking.wrong;
    }
    marking.wrong += extra;
    marking.points = 2 * marking.right + marking.near;
    // Example: "el gato negro muy" against "el gato negro" gives 3 Right and 1 Extra, so 6 points
    // out of 8 rather than 6 out of 6.
    marking.outOf = int(2 * (m + extra));
    return marking;
}

QString Special_Letters(const QString &taughtLanguage)
{
    static const struct {
        const char *language;
        const char *letters;
    } Table[] = {
        {"Spanish", "áéíóúüñ¿¡"},
        {"French", "àâæçéèêëîïôœùûüÿ"},
        {"German", "äöüß"},
        {"Italian", "àèéìòù"},
    };
    for (const auto &entry : Table) {
        // Matched on the trimmed name without regard to case; an unknown language gets an empty
        // string, and with it no letter buttons and no letter rounds.
        if (taughtLanguage.trimmed().compare(QLatin1String(entry.language), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(entry.letters);
    }
    return QString();
}

QChar Next_Letter_Form(QChar letter, const QString &taughtLanguage, bool back)
{
    const QString specials = Special_Letters(taughtLanguage);
    const QChar lower = letter.toLower();
    // A special letter is traced back to its base, so its round can be found from any member.
    const QChar base = specials.contains(lower) ? Base_Letter(lower) : lower;
    // The round is the base followed by its special forms in table order: Spanish "u" gives "uúü".
    QString round(base);
    for (QChar special : specials) {
        if (Base_Letter(special) == base)
            round.append(special);
    }
    const qsizetype index = round.indexOf(lower);
    if (round.size() < 2 || index < 0)
        return letter;
    // Adding size − 1 steps back without going negative: from "u" in "uúü", back gives (0 + 2) % 3
    // = 2, so "ü"; forward gives "ú".
    const QChar next = round.at((index + (back ? round.size() - 1 : 1)) % round.size());
    return letter.isUpper() ? next.toUpper() : next;
}

DictationGame::DictationGame(const QList<Phrase> &phrases, const QString &taughtLanguage, quint32 seed)
    : m_phrases(phrases), m_language(taughtLanguage)
{
    // Checks run in this order, so a phrase is reported with the first reason that applies.
    for (int i = 0; i < phrases.size(); ++i) {
        const qsizetype words = Dictation_Words(phrases[i].text).size();
        if (words == 0)
            m_leftOut.append({i, LeftOutReason::NoWords});
        else if (words > MaxWords)
            m_leftOut.append({i, LeftOutReason::TooManyWords});
        else if (!Check_Wave(phrases[i].sound).isEmpty())
            m_leftOut.append({i, LeftOutReason::NoSound});
        else
            m_order.append(i);
    }
    // The seed alone decides the generator's sequence, so the same phrases and seed give the same
    // order.
    QRandomGenerator random(seed);
    Shuffle(m_order, random);
}

bool DictationGame::answer(const QString &typed)
{
    // answer only works after next(), or on the first question, and only once; text with nothing
    // but blanks leaves the question open.
    if (isFinished() || m_answered || typed.trimmed().isEmpty())
        return false;
    m_marking = Mark_Dictation(typed, m_phrases[currentPhrase()].text, m_language);
    m_answered = true;
    m_points += m_marking.points;
    m_outOf += m_marking.outOf;
    // The outcome is this phrase's own share, while the run's totals keep half points, so that
    // long phrases weigh more.
    m_outcomes.append({currentPhrase(), m_marking.percent()});
    return true;
}

bool DictationGame::next()
{
    if (isFinished() || !m_answered)
        return false;
    // Only after an answer, so no question can be skipped; at the last one, position reaches
    // questionCount and the run is finished.
    ++m_position;
    m_answered = false;
    m_marking = DictationMarking();
    return true;
}

int DictationGame::percent() const
{
    // Over the run's half points, not an average of phrase shares: 4 of 4 on a two-word phrase and
    // 0 of 16 on an eight-word one give 4 of 20.
    return Percent_Score(m_points, m_outOf);
}

} // namespace lumi::activity

/*
 * Turns what became of each phrase of a run into rows for the user store's per-phrase results, and
 * writes the notices students see about phrases a game leaves out. Both notices share one helper
 * that renders the left-out list one line a phrase, so they differ only in their heading line.
 */
#include "PhraseResults.h"

#include <algorithm>

namespace lumi::activity
{
namespace
{

QString Left_Out_Lines(const QList<LeftOutPhrase> &leftOut, int maxWords, Language language)
{
    QStringList lines;
    for (const LeftOutPhrase &phrase : leftOut) {
        // Indices count from 0 in the hand-off but are shown from 1: phrase 0 is told as "Phrase
        // 1".
        const QString number = QString::number(phrase.phrase + 1);
        switch (phrase.reason) {
        case LeftOutReason::NoWords:
            lines << Tr(Text::LeftOutNoWords, language).arg(number);
            break;
        case LeftOutReason::TooManyWords:
            lines << Tr(Text::LeftOutTooManyWords, language).arg(number, QString::number(maxWords));
            break;
        case LeftOutReason::NoSound:
            lines << Tr(Text::LeftOutNoSound, language).arg(number);
            break;
        }
    }
    // Lines are joined with no trailing newline; an empty list gives an empty string, so a notice
    // then ends with the blank line after its heading.
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QList<store::PhraseResultRow> Phrase_Result_Rows(const QList<PhraseOutcome> &outcomes,
                                                 const QList<PhraseSource> &sources, const QString &name,
                                                 const QString &activity, const QDateTime &when)
{
    QList<store::PhraseResultRow> rows;
    // Date and time are formatted once, so every row of the run carries the same stamp.
    const QString date = when.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = when.time().toString(QStringLiteral("HH:mm:ss"));
    for (const PhraseOutcome &outcome : outcomes) {
        // An outcome whose index falls outside sources, or whose source is not known, gives no
        // row; an empty sources list therefore gives no rows at all.
        if (outcome.phrase < 0 || outcome.phrase >= sources.size() || !sources[outcome.phrase].isKnown())
            continue;
        const PhraseSource &source = sources[outcome.phrase];
        // The score is held to 0..100: 130 is stored as 100, -5 as 0.
        rows.append({name, source.file, source.number, activity, std::clamp(outcome.score, 0, 100), date, time});
    }
    return rows;
}

QString Left_Out_Notice(const QList<LeftOutPhrase> &leftOut, int maxWords, Language language)
{
    return Tr(Text::LeftOutIntro, language) + QStringLiteral("\n\n") + Left_Out_Lines(leftOut, maxWords, language);
}

QString Nothing_To_Play(const QString &activity, const QList<LeftOutPhrase> &leftOut, int maxWords, Language language)
{
    return Tr(Text::NothingToPlay, language).arg(activity) + QStringLiteral("\n\n") +
           Left_Out_Lines(leftOut, maxWords, language);
}

} // namespace lumi::activity

/*
 * Splits a phrase at collapsed blanks, trims characters that are not letters, digits or marks from
 * both ends of each part to get the bare word, and attaches parts with no such character to a
 * neighbouring word's written form.
 */
#include "Words.h"

#include <QStringList>

namespace lumi::activity
{

QList<PhraseWord> Phrase_Words(const QString &phrase)
{
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c.isMark(); };
    QList<PhraseWord> words;
    QString leading; // marks before the first word
    for (const QString &part : phrase.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        qsizetype first = 0, last = part.size();
        while (first < last && !isWordChar(part.at(first)))
            ++first;
        while (last > first && !isWordChar(part.at(last - 1)))
            --last;
        if (last > first) {
            words.append({leading.isEmpty() ? part : leading + QLatin1Char(' ') + part, part.mid(first, last - first)});
            leading.clear();
        } else if (!words.isEmpty()) {
            words.last().written += QLatin1Char(' ') + part;
        } else {
            leading = leading.isEmpty() ? part : leading + QLatin1Char(' ') + part;
        }
    }
    return words;
}

} // namespace lumi::activity

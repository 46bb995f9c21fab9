#pragma once
// Where each phrase of a study run comes from, in a small file beside the
// hand-off: the hand-off itself keeps its layout, so activities that know
// nothing of this file work as before, and ours record what became of each
// phrase under an identity that survives an edit of the phrase's texts (the
// installed subject file and the phrase's number there).
//
// The file is the hand-off's name with ".src" in place of ".txt", UTF-8 with
// CR LF line ends:
//   line 1   the run number, as line 1 of the hand-off
//   line 2   n, the number of phrases, as line 8 of the hand-off
//   then     one line a phrase, in the hand-off's order: the phrase's number,
//            a tab, the file name (no folder). "0" and a tab alone: the
//            phrase has no source that can be named.

#include <QList>
#include <QString>

#include <optional>

namespace lumi {

struct PhraseSource {
    QString file;        // the installed subject file's name; "" when unknown
    qint64 number = 0;   // pkPhraseNo in that file
    bool isKnown() const { return !file.isEmpty() && number > 0; }
    bool operator==(const PhraseSource &other) const = default;
};
size_t qHash(const PhraseSource &source, size_t seed = 0);

// Larger files are not ours and are not read into memory.
inline constexpr qint64 MaxPhraseSourcesBytes = qint64(64) << 10;

// The sources file beside a hand-off at handOffPath.
QString Phrase_Sources_Path(const QString &handOffPath);

// The file's bytes for a run.
QByteArray Phrase_Sources_Text(const QString &runNumber, const QList<PhraseSource> &sources);

// The sources of a run whose hand-off gave runNumber and count phrases, read
// from the file beside handOffPath. Nothing when there is no such file or
// it does not belong to that run (then *problem says why, for the log; it
// stays empty when the file is simply not there).
std::optional<QList<PhraseSource>> Read_Phrase_Sources(const QString &handOffPath, const QString &runNumber,
                                                       int count, QString *problem = nullptr);

}  // namespace lumi

#pragma once
// Rows of a result table read as values and added to a target store once
// each: what the merge of results and of per-phrase results share. A row is
// known by all its values as the target stores them; rows count as many
// times as they occur, so merging the same rows again adds nothing and a
// source with two equal rows gives the target two of them.

#include "ResultsCsv.h"
#include "Store.h"

#include <QByteArray>

#include <array>
#include <unordered_map>

namespace lumi::users {

// The columns of the table in a statement over it.
std::array<int, Result_Column_Count> Result_Columns_Of(const store::Statement &statement,
                                                       const ResultTable &table = Scores_Table());

// Every row of a statement over the table, each value as the store holds
// it: numbers of its number columns as numbers, anything else as its text.
void Read_Rows(store::Statement &statement, const ResultSink &sink, const ResultTable &table = Scores_Table());

// The form in which a row is compared and stored: a number column's text
// that reads as a number is that number (the column would make it one
// anyway), NaN is no value (the store keeps none) and -0 is 0.
ResultValues Canonical(ResultValues row, const ResultTable &table = Scores_Table());

// Adds rows to the table of the target (inside the caller's transaction),
// source by source.
class Merger {
public:
    explicit Merger(store::Connection &target, const ResultTable &table = Scores_Table());

    // Before each source. Rows of a source merged into an empty target need
    // no counting; the next source counts them.
    void Begin_Source();
    void End_Source();
    // After a failed source was rolled back: the counts no longer hold.
    void Forget();

    void Add(const ResultValues &incoming);

    qint64 added = 0;
    qint64 present = 0;

private:
    using Digest = std::array<quint64, 2>;
    struct Digest_Hash {
        size_t operator()(const Digest &digest) const { return size_t(digest[0]); }
    };
    // How often a row is in the target, and how often the source being
    // merged has brought it so far.
    struct Counts {
        quint32 inTarget = 0;
        quint32 fromSource = 0;
        quint32 source = 0;  // the source fromSource counts for
    };

    bool Target_Empty();
    void Count_Target();
    Digest Digest_Of(const ResultValues &row);
    void Insert(const ResultValues &row);

    store::Connection &m_target;
    const ResultTable &m_table;
    store::Statement m_insert;
    std::unordered_map<Digest, Counts, Digest_Hash> m_seen;
    bool m_counted = false;   // m_seen holds the whole target
    bool m_counting = false;  // the current source is counted
    quint32 m_source = 0;
    QByteArray m_key;
};

}  // namespace lumi::users

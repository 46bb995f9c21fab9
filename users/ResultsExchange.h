#pragma once
// Results leaving and joining user stores: the export of a store's results
// (all of them, or those of one listing) as CSV, the merge of other centres'
// stores and exports into one store, and a summary per student and
// activity. Every function opens its own connections and closes them before
// returning; values travel as bound parameters; profiles are never touched.

#include "ResultsCsv.h"
#include "UserStore.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace lumi::users {

// A file that could not be read or written, with the system's reason.
class FileError : public std::runtime_error {
public:
    FileError(const QString &message, const QString &file);
    const QString &message() const { return m_message; }
    const QString &file() const { return m_file; }

private:
    QString m_message;
    QString m_file;
};

// Which results an export takes: every result of the store, or the results
// of one listing of the results viewer (the statement and its two names).
struct ResultSelection {
    std::optional<ResultQuery> query;
    QString first;
    QString second;
};

// Told now and then while a long export or merge runs: the file being read
// (the store exported, or the source being merged), and rows done of rows.
// Only jobs of Progress_From_Rows rows or more are told, about every
// hundredth of the way and at their end.
using ProgressSink = std::function<void(const QString &file, qint64 done, qint64 total)>;
inline constexpr qint64 Progress_From_Rows = 5000;

// Writes the selected results of the store at storePath to out as CSV (see
// ResultsCsv.h), in the order the store returns them, and returns how many
// rows were written. Throws store::StoreError for the store and FileError
// when out refuses the bytes.
qint64 Export_Results(const QString &storePath, QIODevice &out, const ResultSelection &selection = {},
                      const ProgressSink &progress = {});
// The same for every per-phrase result of the store (tblPhraseResults), with
// that table's columns; a store from before the table gives the header
// alone.
qint64 Export_Phrase_Results(const QString &storePath, QIODevice &out, const ProgressSink &progress = {});

// What became of one source of a merge.
struct MergeReport {
    QString source;
    bool merged = false;
    qint64 added = 0;    // rows appended to the target
    qint64 present = 0;  // rows the target already held
    // The same for the per-phrase results (tblPhraseResults).
    qint64 phrasesAdded = 0;
    qint64 phrasesPresent = 0;
    QString problem;     // why the source was not merged
};

// Appends to the target store's tblscores the results of each source: a
// user store of another centre (any file) or a CSV export (a file named
// *.csv), and to its tblPhraseResults (made in a target from before it) the
// per-phrase results of a user store or of a CSV export of them (its
// header names their columns), in the same way. A row the target already
// holds is not added again; rows count as many times as they occur, so a
// source with two equal rows gives the target two of them, and merging the
// same source again adds nothing.
// Duplicates are found on all seven values as the target stores them.
//
// Sources are read, never trusted: a store with the bound of stores from
// outside (an endless view stops), a CSV file only when it is a regular
// file and every value in it fits MaxResultValueBytes (it is read through
// once before anything is written). A source that cannot be read (a damaged
// file, a wrong key, a file of another kind, the target itself) is reported
// and changes nothing; the others are merged.
//
// Everything is written by the store engine in one transaction on the
// target, one savepoint per source. When no source adds a row (of results
// or of per-phrase results) the transaction is rolled back, so the target
// is left as it was, without a table it lacked. A target
// that cannot be opened or written throws store::StoreError and nothing
// changes.
QList<MergeReport> Merge_Results(const QString &targetPath, const QStringList &sources,
                                 const ProgressSink &progress = {});

// One line of the summary: a student's results in one activity.
struct SummaryLine {
    QString student;
    QString activity;
    qint64 runs = 0;
    QString lastDate;                // the latest nDate (ISO dates sort as text)
    std::optional<double> average;   // of the number scores (see Number_Score)
};
// Per student and activity, sorted by student and then activity.
QList<SummaryLine> Summarise_Results(const QString &storePath);

}  // namespace lumi::users

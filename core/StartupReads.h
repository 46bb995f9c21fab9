#pragma once
// The start-up's reads done ahead on a worker thread: the template store's
// rows (captions, menu, messages, tips) while the main window is built, and
// the virtual folders and activity stores of the loading steps during the
// designed one-second wait. Each step still reads through its own RowSource
// and so gets the same rows, or reads as always where nothing was read ahead
// or a file changed since.

#include "StoreReadAhead.h"

#include <QString>

#include <functional>

namespace lumi {

// The queries of these reads: the step and its read ahead use the same text.
QString Caption_Count_Query();
QString Caption_Query(const QString &language);
QString Menu_Links_Query(const QString &language);
QString System_Messages_Query(const QString &language);
QString Tips_Query(const QString &programCode);
QString Virtual_Folder_Query();
QString Activity_Images_Query();

// The template store's reads of an edition, with the passwords of its
// settings; nothing for an unknown edition.
QList<store::PlannedRead> Template_Reads(const QString &programCode);
// The plan of the loading steps' reads (virtual folders, activity stores)
// with the folders and edition of G(), to run on the worker.
std::function<QList<store::PlannedRead>()> Loading_Step_Reads();

// The process's reading ahead while the start-up runs: set up by the program
// (not by tests), dropped when the start-up is over.
class StartupReads {
public:
    StartupReads();
    ~StartupReads();
    StartupReads(const StartupReads &) = delete;
    StartupReads &operator=(const StartupReads &) = delete;

    void Start(std::function<QList<store::PlannedRead>()> plan) { m_reads.Start(std::move(plan)); }

private:
    store::StoreReadAhead m_reads;
};

// Starts the loading steps' reads when the program reads ahead; called at
// the beginning of the designed wait.
void Read_Ahead_Loading_Steps();

}  // namespace lumi

#pragma once
// The reads of a study run, taken off the activity click: while a subject is
// selected, a worker thread checks its files and reads the phrases and sounds
// a run of it uses, each file through its own connection. The click takes
// them while every file is still the one that was read, and reads anything
// else itself, as it would without them.

#include "FileIdentity.h"
#include "StudyRun.h"
#include "SubjectFile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace lumi {

// What a run of one subject reads from the installed subjects: each
// file's check against the edition, and either every phrase of the file (an
// installed subject) or phrases by number (a virtual subject, the random
// phrases).
struct StudyPlanFile {
    QString name;
    bool whole = false;
    QList<qint64> numbers;
    bool operator==(const StudyPlanFile &other) const = default;
};
struct StudyPlan {
    QStringList folders;  // the subject folders, in lookup order
    QString programCode;
    QList<StudyPlanFile> files;
    bool isEmpty() const { return files.isEmpty(); }
    bool operator==(const StudyPlan &other) const = default;
};
// The plan of a run of that subject with the folders and edition of G(); empty
// for anything that is not a subject.
StudyPlan Study_Plan(const NodeTag &subject, const QList<SubjectChild> &children);

// What the worker read for one plan. Every answer comes from the read only
// while the file has the identity it had when read; otherwise (and for
// anything not read) the answer is read now, exactly as without a read ahead.
class StudyReads {
public:
    // The reads whose files still have the identity they had when read,
    // looked at once now: a run takes this at its start, so that each file
    // is looked at once per run.
    StudyReads Checked_Now() const;

    // File_Exists(Subject_Path(fileName)).
    bool Exists(const QString &fileName) const;
    // Check_Subject(fileName).
    QString Check(const QString &fileName) const;
    // Read_Phrases(Subject_Path(fileName), WithSound::Yes).
    QList<Phrase> Phrases(const QString &fileName) const;
    // Read_Phrase(Subject_Path(fileName), number).
    std::optional<Phrase> Phrase_Numbered(const QString &fileName, qint64 number) const;

    // Reads what the plan names; stops early (giving nothing) once
    // cancelled() says so. Files that fail their check or their read, and
    // files written in the last seconds, are left out: the click reads them
    // itself.
    static std::shared_ptr<StudyReads> Read(const StudyPlan &plan, const std::function<bool()> &cancelled = {});

    // The files whose reads are kept (for tests).
    QStringList Files() const { return m_files.keys(); }

private:
    struct FileRead {
        QString path;  // the file the name stood for
        FileIdentity identity;
        std::optional<QList<Phrase>> whole;
        QHash<qint64, std::optional<Phrase>> numbered;
    };
    const FileRead *Unchanged(const QString &fileName) const;

    QStringList m_folders;
    QString m_programCode;
    QHash<QString, FileRead> m_files;
    bool m_checked = false;  // every file kept was found unchanged just now
};

// One worker thread reading the plan of the selected subject. At most one
// plan is read or kept at a time: starting another drops the kept reads and
// abandons a read in progress at its next file.
class ReadAhead {
public:
    ReadAhead() = default;
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Reads the plan in the worker, unless it is the plan already read or
    // being read; an empty plan forgets.
    void Start(const StudyPlan &plan);
    // Drops what was read or is being read (a file was changed by us).
    void Forget();
    // The reads of that plan, waiting for a read of it in progress; nothing
    // when another plan (or none) was started.
    std::shared_ptr<const StudyReads> Reads(const StudyPlan &plan);

private:
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
    bool m_stop = false;
    StudyPlan m_plan;              // the plan wanted; empty when none
    quint64 m_generation = 0;      // counts the plans started
    quint64 m_readGeneration = 0;  // the generation the worker last took
    quint64 m_doneGeneration = 0;  // the generation m_done belongs to
    std::shared_ptr<const StudyReads> m_done;
    std::atomic<quint64> m_wanted{0};  // m_generation, for the worker's cancel checks
};

}  // namespace lumi

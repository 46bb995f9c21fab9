/*
 * Reads a subject's phrases on a worker thread and answers the later study request from them if
 * nothing has changed. Study_Plan turns a tree node into the files and phrase numbers to read.
 * ReadAhead::Start hands the plan to Work, which runs StudyReads::Read outside the lock and keeps
 * the result only if no newer plan was started; Reads waits for that result. StudyReads answers
 * lookups from its kept files only while folders, program code, path and identity still match, and
 * reads directly otherwise.
 */
#include "ReadAhead.h"

#include "Folders.h"
#include "Globals.h"
#include "SubjectCheck.h"
#include "SubjectFolders.h"

namespace lumi {

StudyPlan Study_Plan(const NodeTag &subject, const QList<SubjectChild> &children)
{
    StudyPlan plan;
    plan.folders = Subject_Folders();
    plan.programCode = G().ProgramCode;
    // Other node kinds get a plan with folders and program code but no files.
    if (subject.kind() != NodeKind::Subject && subject.kind() != NodeKind::VirtualSubject)
        return plan;
    if (subject.field(1) != QStringLiteral("VIRTUALSUBJECT")) {
        plan.files.append({subject.fileName(), true, {}});
        return plan;
    }
    // The phrases of a virtual subject, grouped by their source file.
    for (const SubjectChild &child : children) {
        if (child.tag.kind() != NodeKind::Phrase)
            continue;
        const QString file = child.tag.fileName();
        // Files keep the order they are first seen in, and numbers are appended in child order,
        // duplicates included: children A#3, B#1, A#7 give A {3,7} and B {1}.
        auto entry = std::find_if(plan.files.begin(), plan.files.end(),
                                  [&file](const StudyPlanFile &planned) { return planned.name == file; });
        if (entry == plan.files.end())
            entry = plan.files.insert(plan.files.end(), {file, false, {}});
        entry->numbers.append(child.tag.number());
    }
    return plan;
}

const StudyReads::FileRead *StudyReads::Unchanged(const QString &fileName) const
{
    const auto read = m_files.constFind(fileName);
    // Changed folders or a changed program code make every file of this read unusable.
    if (read == m_files.constEnd() || m_folders != Subject_Folders() || m_programCode != G().ProgramCode)
        return nullptr;
    // A snapshot from Checked_Now was verified when it was made, so it skips the per-lookup path
    // and identity checks.
    if (m_checked)
        return &*read;
    // A subject added meanwhile to an earlier folder hides the one read.
    if (Subject_Path(fileName) != read->path)
        return nullptr;
    const std::optional<FileIdentity> now = Identity_Of(read->path);
    return now && *now == read->identity ? &*read : nullptr;
}

StudyReads StudyReads::Checked_Now() const
{
    StudyReads checked;
    checked.m_folders = m_folders;
    checked.m_programCode = m_programCode;
    for (auto read = m_files.constBegin(); read != m_files.constEnd(); ++read) {
        if (Unchanged(read.key()))
            checked.m_files.insert(read.key(), read.value());
    }
    // Files that fail the check are left out of the snapshot, so lookups on them fall back to
    // direct reads.
    checked.m_checked = true;
    return checked;
}

bool StudyReads::Exists(const QString &fileName) const
{
    // A file kept was a visible regular file when read (the store opens
    // regular files only, hidden names are not read ahead), and the same
    // file still is.
    return Unchanged(fileName) || File_Exists(Subject_Path(fileName));
}

QString StudyReads::Check(const QString &fileName) const
{
    // Only files that passed their check are kept.
    if (Unchanged(fileName))
        return QLatin1String(SubjectValid);
    return Check_Subject(fileName);
}

QList<Phrase> StudyReads::Phrases(const QString &fileName) const
{
    const FileRead *read = Unchanged(fileName);
    if (read && read->whole)
        return *read->whole;
    return Read_Phrases(Subject_Path(fileName), WithSound::Yes);
}

std::optional<Phrase> StudyReads::Phrase_Numbered(const QString &fileName, qint64 number) const
{
    const FileRead *read = Unchanged(fileName);
    // The stored result is returned even when the row was absent at read time, with no new read.
    if (read && read->numbered.contains(number))
        return read->numbered.value(number);
    return Read_Phrase(Subject_Path(fileName), number);
}

std::shared_ptr<StudyReads> StudyReads::Read(const StudyPlan &plan, const std::function<bool()> &cancelled)
{
    auto reads = std::make_shared<StudyReads>();
    reads->m_folders = plan.folders;
    reads->m_programCode = plan.programCode;
    const auto stop = [&cancelled] { return cancelled && cancelled(); };
    for (const StudyPlanFile &file : plan.files) {
        // Cancelling discards everything read so far; the caller gets null rather than a partial
        // result.
        if (stop())
            return nullptr;
        // Names starting with a dot are skipped, which Exists relies on.
        if (!Is_Subject_File_Name(file.name) || file.name.startsWith(QLatin1Char('.')))
            continue;
        // Resolved here, on the worker: the plan's folders are the ones
        // the click compares with.
        const QString path = Subject_Path(file.name);
        // Kept only when the file was the same before and after the reads:
        // a change in between shows in its identity.
        const std::optional<FileIdentity> before = Identity_Of(path);
        if (!before || !Identity_Settled(*before))
            continue;
        try {
            if (Check_Subject_File(path, plan.programCode) != QLatin1String(SubjectValid))
                continue;
            FileRead read;
            read.path = path;
            read.identity = *before;
            if (file.whole)
                read.whole = Read_Phrases(path, WithSound::Yes);
            for (qint64 number : file.numbers) {
                if (stop())
                    return nullptr;
                read.numbered.insert(number, Read_Phrase(path, number));
            }
            if (Identity_Of(path) != before)
                continue;
            reads->m_files.insert(file.name, std::move(read));
        } catch (...) {
            // The click reads this file itself and meets the error there.
            continue;
        }
    }
    return reads;
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        // Setting every bit makes a running Read's cancel check see a mismatch, so the join does
        // not wait for the rest of that read.
        m_wanted = ~quint64(0);
    }
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void ReadAhead::Start(const StudyPlan &plan)
{
    if (plan.isEmpty()) {
        Forget();
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Starting the same plan again keeps the read that is done or in progress.
        if (!m_plan.isEmpty() && m_plan == plan)
            return;
        m_plan = plan;
        // m_wanted mirrors m_generation, so the worker's cancel check can read it without the
        // mutex, and an older read stops at its next check.
        m_wanted = ++m_generation;
        m_done.reset();
        if (!m_worker.joinable())
            m_worker = std::thread(&ReadAhead::Work, this);
    }
    m_changed.notify_all();
}

void ReadAhead::Forget()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // No notify is needed: the worker only wakes for a non-empty plan, and Reads returns null
    // while the plan is empty.
    m_plan = StudyPlan();
    m_wanted = ++m_generation;
    m_done.reset();
}

std::shared_ptr<const StudyReads> ReadAhead::Reads(const StudyPlan &plan)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A plan other than the current one gets null at once, without waiting.
    if (m_plan.isEmpty() || !(m_plan == plan))
        return nullptr;
    // The wait lasts until the current generation's result is stored; the stop flag also ends it,
    // and the caller then gets whatever m_done holds.
    m_changed.wait(lock, [this] { return m_stop || m_doneGeneration == m_generation; });
    return m_done;
}

void ReadAhead::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || (!m_plan.isEmpty() && m_readGeneration != m_generation); });
        if (m_stop)
            return;
        const quint64 generation = m_generation;
        const StudyPlan plan = m_plan;
        // The generation is recorded before unlocking, so the wait predicate does not start the
        // same generation twice.
        m_readGeneration = generation;
        lock.unlock();
        std::shared_ptr<const StudyReads> reads =
            StudyReads::Read(plan, [this, generation] { return m_wanted.load() != generation; });
        lock.lock();
        // A plan started meanwhile makes this read worthless: it is dropped here.
        if (generation == m_generation) {
            m_done = std::move(reads);
            m_doneGeneration = generation;
            m_changed.notify_all();
        }
    }
}

}  // namespace lumi

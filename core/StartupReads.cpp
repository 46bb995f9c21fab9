/*
 * Builds the query texts and read plans of the start-up's reads ahead, and keeps one process-wide
 * pointer to the live StartupReads so that Read_Ahead_Loading_Steps can reach it. Constructing a
 * StartupReads marks it running and hands its StoreReadAhead to the store layer; destroying it
 * withdraws both. Template_Reads and Loading_Step_Reads produce lists of store descriptions with
 * their queries, which the read ahead runs on its worker.
 */
#include "StartupReads.h"

#include "Captions.h"
#include "Connections.h"
#include "Edition.h"
#include "Globals.h"
#include "Settings.h"
#include "Startup.h"

#include <atomic>

namespace lumi {
namespace {

// The StartupReads now alive, or null; while it is null, Read_Ahead_Loading_Steps does nothing.
std::atomic<StartupReads *> running{nullptr};

}  // namespace

QString Caption_Count_Query()
{
    return QStringLiteral("SELECT count(*) FROM tblCaptions");
}

QString Caption_Query(const QString &language)
{
    // The language code becomes a column name through Quote_Identifier rather than being pasted
    // into the text as it stands.
    return QStringLiteral("Select ") + store::Quote_Identifier(language) + QStringLiteral(" from tblCaptions");
}

QString Menu_Links_Query(const QString &language)
{
    return QStringLiteral("Select ") + store::Quote_Identifier(language)
        + QStringLiteral(", link from tblMenu Where bShow = 1");
}

QString System_Messages_Query(const QString &language)
{
    return QStringLiteral("Select ") + store::Quote_Identifier(language)
        + QStringLiteral(", link from tblSystemMessages Where bShow = 1");
}

QString Tips_Query(const QString &programCode)
{
    return QStringLiteral("Select ") + store::Quote_Identifier(programCode) + QStringLiteral(" from tblTips");
}

QString Virtual_Folder_Query()
{
    return QStringLiteral("SELECT * FROM tblParents");
}

QString Activity_Images_Query()
{
    return QStringLiteral("SELECT * FROM tblImages");
}

QList<store::PlannedRead> Template_Reads(const QString &programCode)
{
    // An unknown edition plans no read, so every step reads as it always does.
    const std::optional<Edition> edition = Find_Edition(programCode);
    if (!edition)
        return {};
    const StorePasswords passwords = Store_Passwords(programCode);
    store::StoreDescription templateStore = store::MainStoreConnection(Template_Store_Path());
    // One planned read: the template store, opened with the edition's main password, with its five
    // queries.
    templateStore.password = passwords.main;
    return {{templateStore,
             {Caption_Count_Query(), Caption_Query(edition->NativeLanguage), Menu_Links_Query(edition->NativeLanguage),
              System_Messages_Query(edition->NativeLanguage), Tips_Query(programCode)}}};
}

std::function<QList<store::PlannedRead>()> Loading_Step_Reads()
{
    // The folders and descriptions are taken now; the folders are listed by
    // whoever plans.
    const Globals &g = G();
    // G() is read now, on the calling thread, and only copies go into the plan; the descriptions
    // carry empty paths, and each read below gets its own.
    const QString virtualDir = g.VirtualSubjectsDir;
    const QString virtualPattern = QStringLiteral("*.v") + g.LanguageCode;
    const QString activitiesDir = g.ActivitiesDir;
    const store::StoreDescription subjectStore = store::Subject_Connection_String(QString());
    const store::StoreDescription activityStore = store::Activity_Store_Connection(QString());
    return [=] {
        QList<store::PlannedRead> reads;
        // virtualDir is joined to the file name directly, so "/v/" and "Pets.ven" give
        // "/v/Pets.ven".
        for (const QString &file : List_Files(virtualDir, virtualPattern)) {
            store::StoreDescription store = subjectStore;
            store.path = virtualDir + file;
            reads.append({store, {Virtual_Folder_Query()}});
        }
        for (const QString &program : List_Activity_Files(activitiesDir)) {
            store::StoreDescription store = activityStore;
            store.path = Activity_Config_Path(activitiesDir, program);
            reads.append({store, {Activity_Images_Query()}});
        }
        return reads;
    };
}

StartupReads::StartupReads()
{
    // From here on, the store layer can answer reads from m_reads.
    running = this;
    store::Set_Store_Read_Ahead(&m_reads);
}

StartupReads::~StartupReads()
{
    // Withdrawn from the store layer first; running is cleared only if it still points at this
    // object, so destroying an older instance never clears a newer one.
    store::Set_Store_Read_Ahead(nullptr);
    StartupReads *self = this;
    running.compare_exchange_strong(self, nullptr);
}

void Read_Ahead_Loading_Steps()
{
    // Loaded once, so the test and the call use the same pointer.
    if (StartupReads *reads = running.load())
        reads->Start(Loading_Step_Reads());
}

}  // namespace lumi

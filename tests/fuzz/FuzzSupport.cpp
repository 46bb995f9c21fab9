#include "FuzzSupport.h"

#include "Connections.h"
#include "Folders.h"
#include "Globals.h"
#include "Store.h"

#include <sqlite3.h>

#include <QFile>

#include <cstdlib>
#include <string>

namespace lumi::fuzz {
namespace {

int Refuse_Outside(void *, int action, const char *, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

// Called every 1,000 steps of the engine; stops a text after 2,000,000.
int Bound_Work(void *counter)
{
    // The count is not reset between statements, so the bound covers the whole script; a non-zero
    // return makes SQLite interrupt the running statement.
    return ++*static_cast<int *>(counter) > 2000 ? 1 : 0;
}

}  // namespace

QString Set_Up()
{
    static const QString folder = [] {
        Select_Edition(Built_Program_Code());
        store::Set_Store_Passwords(QString::fromLatin1(store::DefaultMainPassword),
                                   QString::fromLatin1(store::DefaultSubjectPassword));
        const QString temp = Temp_Folder();
        if (temp.isEmpty())
            std::abort();
        G().InstalledSubjectsDir = temp;
        return temp;
    }();
    return folder;
}

void Build_Store(const QString &path, const QString &password, const std::uint8_t *data, std::size_t size)
{
    QFile::remove(path);
    // The copy gives sqlite3_exec a terminated text; a zero byte inside the input ends the script
    // there.
    const std::string script(reinterpret_cast<const char *>(data), size);
    try {
        store::Connection db(store::StoreDescription{path, password}, store::OpenMode::Create);
        db.execute(QStringLiteral("PRAGMA journal_mode = OFF"));
        db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        db.execute(QStringLiteral("PRAGMA max_page_count = 4096"));
        sqlite3 *handle = db.handle();
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_limit(handle, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
        sqlite3_set_authorizer(handle, Refuse_Outside, nullptr);
        int work = 0;
        sqlite3_progress_handler(handle, 1000, Bound_Work, &work);
        sqlite3_exec(handle, script.c_str(), nullptr, nullptr, nullptr);
        // Both are removed before work, a local, goes out of scope, so no later call on the handle
        // reaches it.
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        sqlite3_set_authorizer(handle, nullptr, nullptr);
    } catch (const store::StoreError &) {
        // The readers then meet whatever is there, or no file at all.
    }
}

}  // namespace lumi::fuzz

#pragma once
// Shared pieces of the user tests: private settings (so nothing the tests
// store reaches the tester's own settings), a fake main window and small
// store helpers. Password hashes are cheap in every test program (the
// product's cost is replaced at link time).

#include "Connections.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "MainWindowLink.h"
#include "Settings.h"
#include "TestFolders.h"
#include "UserStore.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdlib>
#include <memory>

namespace lumi::test {

// Runs before main: QSettings then keeps this process's settings in a
// folder of its own, removed when the process ends.
inline void Isolate_Settings()
{
    static QByteArray folder;
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/lumivera-users-settings-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return;
    folder = pattern;
    qputenv("XDG_CONFIG_HOME", folder);
    std::atexit([] { QDir(QString::fromLocal8Bit(folder)).removeRecursively(); });
}

// A program folder with its data folder set and fake platform seams.
class UsersFixture {
public:
    UsersFixture() { folder.setPaths(); }
    QString storePath() const { return users::User_Store_Path(); }

    ProgramFolder folder;
    FakePlatform fake;
};

class FakeLink final : public users::MainWindowLink {
public:
    struct Login {
        QString name;
        bool administrator;
    };
    void Apply_Login(const QString &currentUserName, bool administrator) override
    {
        logins.append({currentUserName, administrator});
    }
    void Close_Main_Window() override { ++closes; }
    QList<Login> logins;
    int closes = 0;
};

// Every text value of every row of tblUsers, for scanning.
inline QStringList User_Table_Texts()
{
    store::Connection connection(store::MainStoreConnection(users::User_Store_Path()));
    store::Statement query = connection.prepare(QStringLiteral("Select * from tblUsers"));
    QStringList texts;
    while (query.next()) {
        for (int column = 0; column < query.columnCount(); ++column)
            texts.append(query.text(column));
    }
    return texts;
}

// tPassword of a profile as stored, and whether it holds no value.
struct StoredPassword {
    QString text;
    bool isNull = false;
};
inline StoredPassword Raw_Password(qint64 id)
{
    store::Connection connection(store::MainStoreConnection(users::User_Store_Path()));
    store::Statement query = connection.prepare(QStringLiteral("Select tPassword from tblUsers where pkStudentID = ?"));
    query.bind(1, id);
    if (!query.next())
        return {QStringLiteral("<no row>"), false};
    return {query.text(0), query.isNull(0)};
}

inline void Add_Score(const QString &name, const QString &activity, const QString &subject, const QVariant &textScore,
                      const QVariant &numberScore)
{
    store::Connection connection(store::MainStoreConnection(users::User_Store_Path()));
    store::Statement insert = connection.prepare(QStringLiteral(
        "Insert into tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime)"
        " values (?, ?, ?, ?, ?, '2026-12-01', '10:00:00')"));
    insert.bind(1, name).bind(2, activity).bind(3, subject).bind(4, textScore).bind(5, numberScore);
    insert.run();
}

}  // namespace lumi::test

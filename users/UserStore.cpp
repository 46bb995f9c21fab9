#include "UserStore.h"

#include "Connections.h"
#include "Globals.h"

#include <cmath>

namespace lumi::users {
namespace {

using store::Connection;
using store::Statement;

Connection Open_User_Store()
{
    return Connection(store::MainStoreConnection(User_Store_Path()), store::OpenMode::ReadWrite);
}

QList<ResultRow> Read_Results(const QString &sql, const QString &first, const QString &second)
{
    Connection connection = Open_User_Store();
    Statement query = connection.prepare(sql);
    query.bind(1, first).bind(2, second);
    QList<ResultRow> rows;
    while (query.next()) {
        ResultRow row;
        row.tName = Value_Text(query.value(QStringLiteral("tName")));
        row.tActivity = Value_Text(query.value(QStringLiteral("tActivity")));
        row.tSubject = Value_Text(query.value(QStringLiteral("tSubject")));
        row.textScore = Value_Text(query.value(QStringLiteral("textScore")));
        row.numberScore = Value_Text(query.value(QStringLiteral("numberScore")));
        row.nDate = Value_Text(query.value(QStringLiteral("nDate")));
        row.nTime = Value_Text(query.value(QStringLiteral("nTime")));
        rows.append(row);
    }
    return rows;
}

QStringList Read_Names(const QString &sql)
{
    Connection connection = Open_User_Store();
    Statement query = connection.prepare(sql);
    QStringList names;
    while (query.next())
        names.append(Value_Text(query.value(0)));
    return names;
}

}  // namespace

QString User_Store_Path()
{
    return G().DataDir + QStringLiteral("Users.dat");
}

QList<Profile> Read_Profiles()
{
    Connection connection = Open_User_Store();
    // The explicit order keeps the administrator first even in a store whose
    // table was rebuilt by another tool.
    Statement query = connection.prepare(QStringLiteral("Select * from tblUsers order by pkStudentID"));
    QList<Profile> profiles;
    while (query.next()) {
        Profile profile;
        profile.id = query.integer(QStringLiteral("pkStudentID"));
        profile.firstName = query.text(QStringLiteral("tFirstname"));
        profile.lastName = query.text(QStringLiteral("tLastname"));
        profile.hasPassword = !query.text(QStringLiteral("tPassword")).isEmpty();
        profile.icon = int(query.integer(QStringLiteral("nIcon")));
        profiles.append(profile);
    }
    return profiles;
}

qint64 Add_Profile(const QString &firstName, const QString &lastName, const std::optional<QString> &password,
                   int icon)
{
    Connection connection = Open_User_Store();
    Statement insert = connection.prepare(
        QStringLiteral("Insert into tblUsers (tFirstname, tLastname, tPassword, nIcon) values (?, ?, ?, ?)"));
    insert.bind(1, firstName).bind(2, lastName).bind(4, icon);
    if (password)
        insert.bind(3, *password);
    else
        insert.bindNull(3);
    insert.run();
    return connection.lastInsertRowId();
}

void Change_Profile(qint64 id, const QString &firstName, const QString &lastName,
                    const std::optional<QString> &password, int icon)
{
    Connection connection = Open_User_Store();
    if (password) {
        Statement update = connection.prepare(QStringLiteral(
            "Update tblUsers set tFirstname = ?, tLastname = ?, tPassword = ?, nIcon = ? where pkStudentID = ?"));
        update.bind(1, firstName).bind(2, lastName).bind(3, *password).bind(4, icon).bind(5, id);
        update.run();
    } else {
        Statement update = connection.prepare(
            QStringLiteral("Update tblUsers set tFirstname = ?, tLastname = ?, nIcon = ? where pkStudentID = ?"));
        update.bind(1, firstName).bind(2, lastName).bind(3, icon).bind(4, id);
        update.run();
    }
    if (connection.changes() == 0)
        throw store::StoreError(QStringLiteral("The profile is no longer in the student database."),
                                connection.path());
}

std::optional<QString> Stored_Password(qint64 id)
{
    Connection connection = Open_User_Store();
    Statement query = connection.prepare(QStringLiteral("Select * from tblUsers where pkStudentID = ?"));
    query.bind(1, id);
    if (!query.next())
        return std::nullopt;
    return query.text(QStringLiteral("tPassword"));
}

void Replace_Password(qint64 id, const QString &password)
{
    Connection connection = Open_User_Store();
    Statement update = connection.prepare(QStringLiteral("Update tblUsers set tPassword = ? where pkStudentID = ?"));
    update.bind(1, password).bind(2, id);
    update.run();
}

QList<ResultRow> Results_For_Student_Activity(const QString &fullName, const QString &activity)
{
    return Read_Results(QStringLiteral("Select * from tblscores where tName = ? and tActivity = ?"), fullName,
                        activity);
}

QList<ResultRow> Results_For_Activity_Subject(const QString &activity, const QString &subject)
{
    return Read_Results(QStringLiteral("Select * from tblscores where tActivity = ? and tSubject = ?"), activity,
                        subject);
}

QList<ResultRow> Results_For_Subject_Student(const QString &subject, const QString &fullName)
{
    return Read_Results(QStringLiteral("Select * from tblscores where tSubject = ? and tName = ?"), subject,
                        fullName);
}

QStringList Activity_Names()
{
    return Read_Names(QStringLiteral("Select * from qryActivities"));
}

QStringList Subject_Names()
{
    return Read_Names(QStringLiteral("Select * from qrySubjects"));
}

QString Value_Text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    return value.toString();
}

}  // namespace lumi::users

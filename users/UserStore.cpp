/*
 * Reads and writes student profiles in tblUsers, reads tblscores results for the listings, and
 * brings the tblscores indexes in line with the template store. A listing goes from Read_Results,
 * which retries a busy store, to Read_Results_Once, which tries a read-only connection before the
 * read-write one, to Read_Result_Rows, which reads the rows; the Results_For_* functions gather
 * them into lists. Value_Text gives stored values their text form for names and results.
 * Delete_User_Store removes the store file and the engine's side files.
 */
#include "UserStore.h"

#include "Captions.h"
#include "Connections.h"
#include "Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cmath>

namespace lumi::users {
namespace {

using store::Connection;
using store::Statement;

Connection Open_User_Store()
{
    return Connection(store::MainStoreConnection(User_Store_Path()), store::OpenMode::ReadWrite);
}

QList<ResultRow> Collect_Results(ResultQuery query, const QString &first, const QString &second)
{
    QList<ResultRow> rows;
    // If Read_Results throws after some rows, the exception leaves and the partial list is
    // dropped.
    Read_Results(query, first, second, [&rows](const ResultRow &row) { rows.append(row); });
    return rows;
}

QStringList Read_Names(const QString &sql)
{
    Connection connection = Open_User_Store();
    Statement query = connection.prepare(sql);
    QStringList names;
    // Only the first column is taken, through Value_Text, so no value gives "".
    while (query.next())
        names.append(Value_Text(query.value(0)));
    return names;
}

}  // namespace

QString Result_Statement(ResultQuery query)
{
    // Each statement takes the two names in the order the enum value names them; a value outside
    // the enum gives an empty statement.
    switch (query) {
    case ResultQuery::StudentActivity:
        return QStringLiteral("Select * from tblscores where tName = ? and tActivity = ? order by rowid");
    case ResultQuery::ActivitySubject:
        return QStringLiteral("Select * from tblscores where tActivity = ? and tSubject = ? order by rowid");
    case ResultQuery::SubjectStudent:
        return QStringLiteral("Select * from tblscores where tSubject = ? and tName = ? order by rowid");
    }
    return QString();
}

QString User_Store_Path()
{
    // DataDir is joined as it is, so any separator has to end it.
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
    // Positions are explicit, so tPassword at 3 can be bound after the others.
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
    // Two statements, so that a missing password leaves tPassword out of the update rather than
    // overwriting it.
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
    // No changed row means no profile has this id; that is raised as a StoreError carrying the
    // store's path.
    if (connection.changes() == 0)
        throw store::StoreError(Caption(183),
                                connection.path());
}

std::optional<QString> Stored_Password(qint64 id)
{
    Connection connection = Open_User_Store();
    Statement query = connection.prepare(QStringLiteral("Select * from tblUsers where pkStudentID = ?"));
    query.bind(1, id);
    // No row means the profile is gone; otherwise the text of tPassword is returned.
    if (!query.next())
        return std::nullopt;
    return query.text(QStringLiteral("tPassword"));
}

void Replace_Password(qint64 id, const QString &password)
{
    Connection connection = Open_User_Store();
    Statement update = connection.prepare(QStringLiteral("Update tblUsers set tPassword = ? where pkStudentID = ?"));
    update.bind(1, password).bind(2, id);
    // An id with no row changes nothing and raises nothing, unlike Change_Profile.
    update.run();
}

namespace {

void Read_Result_Rows(Connection &connection, ResultQuery query, const QString &first, const QString &second,
                      const std::function<void(const ResultRow &)> &sink)
{
    Statement statement = connection.prepare(Result_Statement(query));
    // first and second fill the two placeholders of the chosen statement in that order.
    statement.bind(1, first).bind(2, second);
    // Columns by name once, not on every row.
    const int name = statement.requireColumn(QStringLiteral("tName"));
    const int activity = statement.requireColumn(QStringLiteral("tActivity"));
    const int subject = statement.requireColumn(QStringLiteral("tSubject"));
    const int textScore = statement.requireColumn(QStringLiteral("textScore"));
    const int numberScore = statement.requireColumn(QStringLiteral("numberScore"));
    const int date = statement.requireColumn(QStringLiteral("nDate"));
    const int time = statement.requireColumn(QStringLiteral("nTime"));
    // Texts straight from their bytes; other values through their usual
    // text form.
    const auto text = [&statement](int column) {
        return statement.type(column) == Statement::Type::Text ? QString::fromUtf8(statement.utf8(column))
                                                                : Value_Text(statement.value(column));
    };
    while (statement.next()) {
        ResultRow row;
        row.tName = text(name);
        row.tActivity = text(activity);
        row.tSubject = text(subject);
        row.textScore = text(textScore);
        row.numberScore = text(numberScore);
        row.nDate = text(date);
        row.nTime = text(time);
        sink(row);
    }
}

void Read_Results_Once(ResultQuery query, const QString &first, const QString &second,
                       const std::function<void(const ResultRow &)> &sink)
{
    // Read-only first: the store layer reads such a connection quicker. A
    // read-only connection cannot roll back the journal an activity left
    // behind when it stopped half-way (it fails before giving a row); the
    // usual connection then rolls it back and reads.
    bool given = false;
    // given records whether any row reached the sink; once one has, a second read would hand rows
    // over twice, so the failure is rethrown.
    try {
        Connection connection(store::MainStoreConnection(User_Store_Path()), store::OpenMode::ReadOnly);
        Read_Result_Rows(connection, query, first, second, [&](const ResultRow &row) {
            given = true;
            sink(row);
        });
        return;
    } catch (const store::StoreError &error) {
        // Only a failure that needs a writer, met before any row, falls back to the read-write
        // connection.
        if (given || !error.needsWriter())
            throw;
    }
    Connection connection = Open_User_Store();
    Read_Result_Rows(connection, query, first, second, sink);
}

}  // namespace

void Read_Results(ResultQuery query, const QString &first, const QString &second,
                  const std::function<void(const ResultRow &)> &sink)
{
    // Activities append results at any moment, one after another: a reader
    // can find the store locked for longer than the store's busy wait. A
    // listing that finds it busy before it handed over a row tries again, as
    // the activities' saves do; once it reads, no writer can stop it.
    constexpr int Attempts = 3;
    bool handedOver = false;
    // Attempts 1 and 2 retry a busy failure that came before any row; the third, any other
    // failure, or one after rows were handed over is rethrown.
    for (int attempt = 1;; ++attempt) {
        try {
            Read_Results_Once(query, first, second, [&](const ResultRow &row) {
                handedOver = true;
                sink(row);
            });
            return;
        } catch (const store::StoreError &error) {
            if (!error.isBusy() || handedOver || attempt >= Attempts)
                throw;
        }
    }
}

QList<std::pair<QString, QString>> Score_Indexes(Connection &connection)
{
    // Indexes the engine makes for itself have no sql, so the condition leaves them out.
    Statement query = connection.prepare(QStringLiteral(
        "Select name, sql from sqlite_master where type = 'index' and tbl_name = 'tblscores' and sql is not null"));
    QList<std::pair<QString, QString>> found;
    while (query.next())
        found.append({query.text(0), query.text(1)});
    return found;
}

void Ensure_Result_Indexes(const std::function<void()> &beforeChange)
{
    const auto indexes = [](Connection &connection) {
        // The map keys are index names and the values their exact SQL text, so a changed
        // definition under the same name counts as a difference.
        QMap<QString, QString> found;
        for (const auto &[name, definition] : Score_Indexes(connection))
            found.insert(name, definition);
        return found;
    };
    QMap<QString, QString> wanted;
    {
        // The template is opened read-only inside its own scope, so it is closed before the user
        // store is opened.
        Connection templateStore(store::MainStoreConnection(Template_Store_Path()), store::OpenMode::ReadOnly);
        wanted = indexes(templateStore);
    }
    Connection connection = Open_User_Store();
    // Equal maps return at once, without beforeChange or a transaction.
    if (indexes(connection) == wanted)
        return;
    if (beforeChange)
        beforeChange();
    store::In_Transaction(connection, [&] {
        // Read again inside the transaction: another program may have done it.
        const QMap<QString, QString> present = indexes(connection);
        const auto drop = [&connection](const QString &name) {
            connection.execute(QStringLiteral("Drop index ") + store::Quote_Identifier(name));
        };
        // A name the new definitions use goes first; the other old indexes
        // go after the new ones are made. The engine then writes the new
        // ones, in key order, onto pages added at the end of the file, where
        // a listing reads them as neighbours; made on the pages just freed,
        // they would lie scattered through the store.
        for (auto index = present.cbegin(); index != present.cend(); ++index) {
            // For example, an index present under a wanted name with other SQL is dropped here and
            // made again in the next loop, since present still holds its old text; a wanted name
            // not present gives present.value an empty text and is made.
            if (wanted.contains(index.key()) && wanted.value(index.key()) != index.value())
                drop(index.key());
        }
        for (auto index = wanted.cbegin(); index != wanted.cend(); ++index) {
            if (present.value(index.key()) != index.value())
                connection.execute(index.value());
        }
        for (auto index = present.cbegin(); index != present.cend(); ++index) {
            // Indexes the template lacks are dropped last, after the new ones are made.
            if (!wanted.contains(index.key()))
                drop(index.key());
        }
    });
}

QList<ResultRow> Results_For_Student_Activity(const QString &fullName, const QString &activity)
{
    return Collect_Results(ResultQuery::StudentActivity, fullName, activity);
}

QList<ResultRow> Results_For_Activity_Subject(const QString &activity, const QString &subject)
{
    return Collect_Results(ResultQuery::ActivitySubject, activity, subject);
}

QList<ResultRow> Results_For_Subject_Student(const QString &subject, const QString &fullName)
{
    return Collect_Results(ResultQuery::SubjectStudent, subject, fullName);
}

bool Delete_User_Store(QString *error)
{
    const QString path = User_Store_Path();
    const QFileInfo store(path);
    // A dangling link does not exist yet is a link, so it is still removed; a directory is never
    // removed and fails with its path.
    if (store.exists() || store.isSymLink()) {
        QFile file(path);
        if (store.isDir() || !file.remove()) {
            const QString shown = QDir::toNativeSeparators(path);
            if (error)
                *error = store.isDir() ? Caption(185) + QLatin1Char(' ') + shown
                                       : QStringLiteral("%1: %2").arg(shown, file.errorString());
            return false;
        }
    }
    // The side files are removed whether or not the store existed, and a failure to remove them is
    // not reported.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    return true;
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
    // An invalid or null value gives "".
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // Finite whole doubles below 1e15 print without a decimal point, 3.0 as "3"; others use 15
        // significant digits, 2.5 as "2.5" and 1e15 as "1e+15".
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    return value.toString();
}

}  // namespace lumi::users

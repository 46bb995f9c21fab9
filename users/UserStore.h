#pragma once
// The user store "Users.dat": student profiles (tblUsers), which the centre
// reads and writes, and the results the activities record (tblscores), which
// it only reads. Every function opens its own connection and closes it before
// returning; every value travels as a bound parameter. Failures throw
// store::StoreError.

#include "Store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace lumi::users {

// DataDir followed by "Users.dat".
QString User_Store_Path();

// One row of tblUsers, without its password: only whether it has one.
struct Profile {
    qint64 id = 0;  // pkStudentID
    QString firstName;
    QString lastName;
    bool hasPassword = false;
    int icon = 1;  // nIcon as stored
    // First name, one blank, last name: the name results are recorded under.
    QString fullName() const { return firstName + QLatin1Char(' ') + lastName; }
};

// Every profile, oldest first; the first is the administrator's.
QList<Profile> Read_Profiles();

// Adds a profile and returns its pkStudentID. A null password leaves
// tPassword without value.
qint64 Add_Profile(const QString &firstName, const QString &lastName, const std::optional<QString> &password,
                   int icon);

// Changes one profile by its key. std::nullopt leaves tPassword as it is;
// an empty text removes the password. A key that is no longer in the store
// is a failure, not a silent success.
void Change_Profile(qint64 id, const QString &firstName, const QString &lastName,
                    const std::optional<QString> &password, int icon);

// tPassword of one profile ("" when it holds no value); std::nullopt when
// the profile is gone.
std::optional<QString> Stored_Password(qint64 id);
void Replace_Password(qint64 id, const QString &password);

// One row of tblscores, each value in its text form.
struct ResultRow {
    QString tName;
    QString tActivity;
    QString tSubject;
    QString textScore;
    QString numberScore;
    QString nDate;
    QString nTime;
};

// The three result statements: which two names select the rows.
enum class ResultQuery {
    StudentActivity,  // tName, tActivity
    ActivitySubject,  // tActivity, tSubject
    SubjectStudent,   // tSubject, tName
};
// The statement of each: "Select * from tblscores where" the two names, in
// the order the rows were recorded.
QString Result_Statement(ResultQuery query);
// Hands each row to the sink as it is read, in the order the store returns
// them, so a failure part way leaves the rows already handed over with the
// caller. A store kept busy by writers is tried up to three times (each try
// waits the store's busy time) before the failure is raised.
void Read_Results(ResultQuery query, const QString &first, const QString &second,
                  const std::function<void(const ResultRow &)> &sink);

// The indexes of tblscores a store defines (those the engine makes for
// itself left out): name and definition, in the order they were made.
QList<std::pair<QString, QString>> Score_Indexes(store::Connection &connection);

// Gives the user store the indexes of tblscores that the template store
// has, in place of those it has itself, in one transaction: stores made from
// an older template gain the listing's covering indexes on first use. Does
// nothing when they are the same; raises StoreError when the store cannot
// be changed (busy, read-only), which leaves it as it was. beforeChange is
// called once the indexes are found to differ, before the change (which
// takes seconds in a store of a million results).
void Ensure_Result_Indexes(const std::function<void()> &beforeChange = {});

// Results of one student in one activity.
QList<ResultRow> Results_For_Student_Activity(const QString &fullName, const QString &activity);
// Results of all students in one activity and subject.
QList<ResultRow> Results_For_Activity_Subject(const QString &activity, const QString &subject);
// Results of one student in one subject, all activities.
QList<ResultRow> Results_For_Subject_Student(const QString &subject, const QString &fullName);

// The first column of qryActivities and qrySubjects, in the order returned.
QStringList Activity_Names();
QStringList Subject_Names();

// Deletes the user store file, with any journal the store engine left
// beside it (a stale journal would be played back into the next new store).
// A missing store counts as deleted. False with *error when the file stays.
bool Delete_User_Store(QString *error = nullptr);

// The text form of a stored value: whole numbers without a decimal point,
// no value as "".
QString Value_Text(const QVariant &value);

}  // namespace lumi::users

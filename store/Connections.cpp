#include "Connections.h"

#include <QFileInfo>

namespace lumi::store {
namespace {
QString &mainPassword()
{
    static QString value = QString::fromLatin1(DefaultMainPassword);
    return value;
}
QString &subjectPassword()
{
    static QString value = QString::fromLatin1(DefaultSubjectPassword);
    return value;
}
}  // namespace

void Set_Store_Passwords(const QString &main, const QString &subject)
{
    mainPassword() = main;
    subjectPassword() = subject;
}

QString Main_Password() { return mainPassword(); }
QString Subject_Password() { return subjectPassword(); }

StoreDescription MainStoreConnection(const QString &path) { return {path, mainPassword()}; }
StoreDescription Subject_Connection_String(const QString &path)
{
    return {path, subjectPassword(), OutsideFileWorkLimit};
}

qint64 Outside_Store_Work_Limit(qint64 fileBytes)
{
    // A scan takes a dozen engine steps a row, and no row is smaller than a
    // few bytes: eight steps a byte leave room for every read a merge makes.
    return OutsideFileWorkLimit + 8 * std::max<qint64>(fileBytes, 0);
}

StoreDescription Outside_User_Store_Connection(const QString &path)
{
    return {path, mainPassword(), Outside_Store_Work_Limit(QFileInfo(path).size())};
}

StoreDescription Activity_Store_Connection(const QString &path)
{
    return {path, mainPassword(), OutsideFileWorkLimit};
}

}  // namespace lumi::store

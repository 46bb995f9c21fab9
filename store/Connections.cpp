#include "Connections.h"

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

StoreDescription Activity_Store_Connection(const QString &path)
{
    return {path, mainPassword(), OutsideFileWorkLimit};
}

}  // namespace lumi::store

// The cost of the product's password hashes. This program keeps the
// product's cost (the other test programs hash cheaply), so every hash here
// takes the real work.

#include "Login.h"
#include "Passwords.h"
#include "UsersTestSupport.h"

#include <QRegularExpression>
#include <QTest>

#include <sodium.h>

using namespace lumi;
using namespace lumi::users;
using lumi::test::UsersFixture;

// Before main, so that QSettings never sees the tester's own folder.
static const bool settingsIsolated = (lumi::test::Isolate_Settings(), true);

namespace {

struct Parameters {
    unsigned long long memoryKiB = 0;
    unsigned long long passes = 0;
};

Parameters Parameters_Of(const QString &hash)
{
    static const QRegularExpression pattern(QStringLiteral("\\$m=(\\d+),t=(\\d+),"));
    const QRegularExpressionMatch match = pattern.match(hash);
    return {match.captured(1).toULongLong(), match.captured(2).toULongLong()};
}

// A hash of the password (already in upper case) made with the given work.
QString Hash_With(const QString &text, unsigned long long passes, size_t memory)
{
    const QByteArray bytes = text.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0 || crypto_pwhash_str(hash, bytes.constData(), size_t(bytes.size()), passes, memory) != 0)
        return QString();
    return QString::fromLatin1(hash);
}

}  // namespace

class tst_Passwords : public QObject {
    Q_OBJECT

private slots:
    // The setting one row stores must not reach the next.
    void cleanup() { Registry_Save_String(Settings_Key(), QStringLiteral("PasswordHashLimits"), QString()); }

    void productHashesAtTheInteractiveCost_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("no setting") << "";
        // A value a user may find in older settings asked for cheap hashes.
        QTest::newRow("PasswordHashLimits=min") << "min";
        QTest::newRow("PasswordHashLimits=MIN") << "MIN";
    }
    void productHashesAtTheInteractiveCost()
    {
        QFETCH(QString, setting);
        UsersFixture fixture;
        Registry_Save_String(Settings_Key(), QStringLiteral("PasswordHashLimits"), setting);
        const QString hash = Hash_Password(QStringLiteral("abc"));
        const Parameters made = Parameters_Of(hash);
        QVERIFY2(made.passes >= crypto_pwhash_OPSLIMIT_INTERACTIVE, qPrintable(hash));
        QVERIFY2(made.memoryKiB * 1024 >= crypto_pwhash_MEMLIMIT_INTERACTIVE, qPrintable(hash));
        QVERIFY(Password_Matches(hash, QStringLiteral("ABC")));
        QVERIFY(!Password_Needs_Upgrade(hash));
    }

    void loginNeverWeakensAStoredHash_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("replaced");
        const unsigned long long passes = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        const size_t memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
        QTest::newRow("plain text") << "Dog" << true;
        QTest::newRow("weaker: minimum cost")
            << Hash_With(QStringLiteral("DOG"), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) << true;
        QTest::newRow("weaker: less memory") << Hash_With(QStringLiteral("DOG"), passes, memory / 2) << true;
        QTest::newRow("same cost") << Hash_With(QStringLiteral("DOG"), passes, memory) << false;
        QTest::newRow("stronger: more passes") << Hash_With(QStringLiteral("DOG"), passes + 1, memory) << false;
        QTest::newRow("stronger: more memory") << Hash_With(QStringLiteral("DOG"), passes, memory + memory / 2) << false;
    }
    void loginNeverWeakensAStoredHash()
    {
        QFETCH(QString, stored);
        QFETCH(bool, replaced);
        QVERIFY(!stored.isEmpty());
        UsersFixture fixture;
        Get_Users();
        const qint64 id = Add_Profile(QStringLiteral("Ann"), QStringLiteral("Lee"), stored, 1);
        const LoginEntry entry = Get_Users().first();
        QCOMPARE(Check_Password(entry, QStringLiteral("dog")), LoginCheck::Match);
        const QString after = test::Raw_Password(id).text;
        QCOMPARE(after != stored, replaced);
        if (replaced) {
            // The replacement is at the product's cost and still opens the profile.
            const Parameters made = Parameters_Of(after);
            QVERIFY2(made.passes >= crypto_pwhash_OPSLIMIT_INTERACTIVE, qPrintable(after));
            QVERIFY2(made.memoryKiB * 1024 >= crypto_pwhash_MEMLIMIT_INTERACTIVE, qPrintable(after));
        }
        QCOMPARE(Check_Password(entry, QStringLiteral("DOG")), LoginCheck::Match);
        QCOMPARE(test::Raw_Password(id).text, after);
    }
};

QTEST_GUILESS_MAIN(tst_Passwords)
#include "tst_passwords.moc"

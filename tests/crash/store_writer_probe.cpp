// Writes one kind of change to a store again and again, printing "done <k>"
// after change k was reported as saved, until it is killed or has made the
// number of changes asked for. The crash and load tests run it.
//
//   lumi_store_writer_probe <kind> <program code> <store or folder file>
//                           <first k> <count, 0 for no end> <name or folder>
//
// kind  scores   appends the score row of k (the activities' save, with its
//                retries) under the student name given last, with two
//                per-phrase results (phrase k of "A.spa" and of "B.spa");
//       profile  odd k: adds profile "Added" "<k>"; even k: renames profile
//                1 to "Changed <k>" "Changed <k>" with icon k % 7;
//       phrase   sets the three texts of phrase 1 + k % 10 to "P <k>",
//                "T <k>", "U <k>";
//       virtual  copies the installed subject "Copy.spa" of the installed
//                folder given last into the folder file as subject
//                "Copy <k>";
//       merge    merges the results of the user store given last into the
//                store (the first merge adds them, the next ones nothing).

#include "CustomSubjects.h"
#include "Folders.h"
#include "Globals.h"
#include "ResultsExchange.h"
#include "Scores.h"
#include "Settings.h"
#include "Store.h"
#include "SubjectFile.h"
#include "UserStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

using namespace lumi;

namespace {

bool Write(const QString &kind, const QString &target, const QString &name, qint64 k)
{
    if (kind == QLatin1String("scores")) {
        activity::ScoreRow row =
            activity::Score_Row(name, QStringLiteral("Flashcards"),
                                QStringLiteral("Greetings"), int(k % 101), QString::number(k),
                                QDateTime(QDate(2026, 12, 13), QTime(10, 0)).addSecs(k));
        for (const char *file : {"A.spa", "B.spa"})
            row.phrases.append({name, QString::fromLatin1(file), k, row.activity, int(k % 2) * 100, QStringLiteral("2026-12-13"),
                                row.when.time().toString(QStringLiteral("HH:mm:ss"))});
        const activity::SaveOutcome outcome = activity::Save_Score(target, row);
        if (!outcome.saved)
            std::printf("failed %lld %s\n", static_cast<long long>(k), qPrintable(outcome.error));
        return outcome.saved;
    }
    if (kind == QLatin1String("profile")) {
        if (k % 2)
            users::Add_Profile(QStringLiteral("Added"), QString::number(k), std::nullopt, 1);
        else
            users::Change_Profile(1, QStringLiteral("Changed %1").arg(k), QStringLiteral("Changed %1").arg(k),
                                  std::nullopt, int(k % 7));
        return true;
    }
    if (kind == QLatin1String("phrase"))
        return Write_Phrase_Texts(target, 1 + k % 10, QStringLiteral("P %1").arg(k), QStringLiteral("T %1").arg(k),
                                  QStringLiteral("U %1").arg(k));
    if (kind == QLatin1String("virtual"))
        return bool(Copy_Subject_Into(target, QStringLiteral("Copy %1").arg(k), QStringLiteral("Copy.spa")));
    if (kind == QLatin1String("merge"))
        return users::Merge_Results(target, {name}).value(0).merged;
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 7)
        return 2;
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString code = QString::fromLocal8Bit(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    const qint64 first = QByteArray(argv[4]).toLongLong();
    const qint64 count = QByteArray(argv[5]).toLongLong();
    Select_Edition(code);
    Load_Store_Passwords(code);
    G().DataDir = With_Separator(QFileInfo(target).absolutePath());
    G().VirtualSubjectsDir = G().DataDir;
    const QString last = QString::fromLocal8Bit(argv[6]);
    if (kind == QLatin1String("virtual"))
        G().InstalledSubjectsDir = With_Separator(last);
    const QString file = kind == QLatin1String("virtual") ? QFileInfo(target).fileName() : target;
    try {
        for (qint64 k = first; count == 0 || k < first + count; ++k) {
            if (!Write(kind, file, last, k))
                return 3;
            std::printf("done %lld\n", static_cast<long long>(k));
            std::fflush(stdout);
        }
    } catch (const store::StoreError &error) {
        std::printf("failed %s\n", qPrintable(error.message()));
        return 3;
    }
    return 0;
}

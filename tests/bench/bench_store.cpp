// What one store operation costs: open, key, one query and close, with the
// raw key the stores use and with a passphrase (key derivation) for
// comparison: bench_store [RUNS].

#include "Connections.h"
#include "Store.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace lumi::store;

namespace {

// Runs the work once per run and returns the middle of the sorted times in milliseconds; callers
// pass at least one run, and with an even count it takes the upper middle value, so four runs
// return times[2].
double Median_Ms(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric or non-positive argument becomes one run; with no argument the default is 201.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 201;
    QTemporaryDir dir;
    const StoreDescription store{dir.filePath(QStringLiteral("bench.dat")), QString::fromLatin1(DefaultMainPassword)};
    {
        // The braces destroy the creating connection before the timed read-only opens begin.
        Connection db(store, OpenMode::Create);
        db.execute(QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, s TEXT)"));
        db.execute(QStringLiteral("INSERT INTO t (s) VALUES ('one'), ('two'), ('three')"));
    }
    const double raw = Median_Ms(runs, [&] {
        Connection db(store, OpenMode::ReadOnly);
        Statement q = db.prepare(QStringLiteral("SELECT s FROM t WHERE n = ?"));
        // Binds row 2, so the query selects 'two'.
        q.bind(1, 2);
        q.next();
    });
    // The same with SQLCipher's own key derivation from a passphrase.
    const QString passphrasePath = dir.filePath(QStringLiteral("passphrase.dat"));
    const QByteArray key = QByteArrayLiteral("tmr6041");
    // Opens the passphrase file directly through SQLite: creating adds the table with one row, and
    // otherwise it runs one query on row 1.
    auto open = [&](bool create) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(passphrasePath).constData(), &db,
                        create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY, nullptr);
        sqlite3_key(db, key.constData(), key.size());
        sqlite3_exec(db, create ? "CREATE TABLE t (n INTEGER PRIMARY KEY, s TEXT); INSERT INTO t (s) VALUES ('two')"
                                : "SELECT s FROM t WHERE n = 1",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    // Builds the passphrase file once, so each timed call only opens it read-only.
    open(true);
    // Uses a tenth of the runs, at least one, so the default 201 gives 20 runs.
    const double derived = Median_Ms(std::max(1, runs / 10), [&] { open(false); });
    std::printf("One open + key + query + close (median of %d)\n", runs);
    std::printf("  raw 256-bit key (what the stores use)   %8.3f ms\n", raw);
    std::printf("  passphrase with key derivation          %8.3f ms\n", derived);
    return 0;
}

/*
 * Finds which caption numbers the program's sources use and reports those the captions table
 * cannot show. Caption_Uses walks each given folder recursively in name order, skipping "tests",
 * hidden folders and folders holding CMakeCache.txt, and runs Caption_Numbers_In on every .cpp and
 * .h file. For each number it keeps the first file where that number was found.
 * Caption_Use_Problems then checks each number against the table's rows, counted from 1.
 */
#include "CaptionUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace lumi::tools {
namespace {

// A folder holding CMakeCache.txt is treated as a build tree, so generated copies of sources are
// not scanned.
bool Skipped_Folder(const QFileInfo &folder)
{
    return folder.fileName() == QLatin1String("tests") || folder.fileName().startsWith(QLatin1Char('.'))
        || QFileInfo::exists(folder.filePath() + QStringLiteral("/CMakeCache.txt"));
}

void Scan_Folder(const QString &folder, QMap<int, QString> &uses)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            if (!Skipped_Folder(entry))
                Scan_Folder(entry.filePath(), uses);
            continue;
        }
        if (entry.suffix() != QLatin1String("cpp") && entry.suffix() != QLatin1String("h"))
            continue;
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            throw SourceError(QStringLiteral("%1: %2").arg(entry.filePath(), file.errorString()));
        for (int number : Caption_Numbers_In(QString::fromUtf8(file.readAll()))) {
            // Because entries are visited in name order, each number keeps the first file found
            // and later uses are not recorded.
            if (!uses.contains(number))
                uses.insert(number, entry.filePath());
        }
    }
}

}  // namespace

QSet<int> Caption_Numbers_In(const QString &source)
{
    // A name holding "Caption", then "(" or "=" and a number, or "= {" and a
    // list of numbers ("[]" and blanks allowed in between).
    static const QRegularExpression single(QStringLiteral(R"(\b\w*Caption\w*\s*(?:\(|=)\s*(\d+)\s*[,);])"));
    // Matches forms like "Captions[] = {3, 4, 5}". The digits, blanks and commas inside the braces
    // are captured, then split by the number pattern.
    static const QRegularExpression list(QStringLiteral(R"(\b\w*Caption\w*\s*(?:\[[^\]\n]*\])?\s*=\s*\{([\d\s,]*)\})"));
    static const QRegularExpression number(QStringLiteral(R"(\d+)"));
    QSet<int> numbers;
    for (auto match = single.globalMatch(source); match.hasNext();)
        numbers.insert(match.next().captured(1).toInt());
    for (auto match = list.globalMatch(source); match.hasNext();) {
        const QString items = match.next().captured(1);
        for (auto item = number.globalMatch(items); item.hasNext();)
            numbers.insert(item.next().captured(0).toInt());
    }
    return numbers;
}

QMap<int, QString> Caption_Uses(const QStringList &folders)
{
    QMap<int, QString> uses;
    for (const QString &folder : folders) {
        if (!QFileInfo(folder).isDir())
            throw SourceError(QStringLiteral("%1: not a folder").arg(folder));
        Scan_Folder(folder, uses);
    }
    return uses;
}

QStringList Caption_Use_Problems(const TextTable &captions, const QMap<int, QString> &uses)
{
    QStringList problems;
    for (auto use = uses.cbegin(); use != uses.cend(); ++use) {
        const int n = use.key();
        // Numbers run from 1, so caption 3 is rows[2]. Zero or anything past the last row has no
        // row.
        if (n < 1 || n > captions.rows.size()) {
            problems << QStringLiteral("caption %1 (used in %2) has no row in captions.tsv").arg(n).arg(use.value());
            continue;
        }
        // Column 0 is skipped. Every other column must hold non-blank text for a used caption, and
        // each empty column is reported on its own.
        for (int column = 1; column < captions.header.size(); ++column) {
            if (captions.rows[n - 1][column].trimmed().isEmpty())
                problems << QStringLiteral("caption %1 (used in %2) has no %3 text")
                                .arg(n)
                                .arg(use.value(), captions.header[column]);
        }
    }
    return problems;
}

}  // namespace lumi::tools

// lumivera-results: a class's results across computers, for teachers. Exports
// a user store's results (and its per-phrase results) as CSV, merges other
// centres' stores and exports into one store, and sums up runs per student
// and activity; on the same
// users library as the results viewer. Texts come from the caption table of
// the template store beside the program, in the edition's language.

#include "Captions.h"
#include "Edition.h"
#include "Folders.h"
#include "Globals.h"
#include "ProgressFacts.h"
#include "ResultsExchange.h"
#include "Settings.h"
#include "Store.h"
#include "UserFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

#include <cstdio>

using namespace lumi;
using namespace lumi::users;

namespace {

enum Exit { Done = 0, Failed = 1, Wrong_Command_Line = 2 };

struct Arguments {
    bool help = false;
    QString code;
    QString command;
    QStringList files;
};

// A wrong command line, with what is wrong in it.
struct UsageError {
    QString detail;
};

void Print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

Arguments Parse(const QStringList &args)
{
    Arguments parsed;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            parsed.help = true;
        } else if (arg == QLatin1String("--code")) {
            if (i + 1 >= args.size())
                throw UsageError{arg};
            parsed.code = args[++i];
        } else if (arg == QLatin1String("--")) {
            parsed.files += args.mid(i + 1);
            break;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            throw UsageError{arg};
        } else if (parsed.command.isEmpty()) {
            parsed.command = arg;
        } else {
            parsed.files.append(arg);
        }
    }
    if (parsed.code.isEmpty())
        parsed.code = Built_Program_Code();
    if (!Find_Edition(parsed.code))
        throw UsageError{QStringLiteral("--code ") + parsed.code};
    return parsed;
}

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Rows done of rows on the error stream, on one line rewritten in place,
// when that stream is a terminal (a log or a pipe gets only the results).
ProgressSink Terminal_Progress()
{
    if (!::isatty(STDERR_FILENO))
        return {};
    return [](const QString &file, qint64 done, qint64 total) {
        std::fputs(("\r" + Caption(330).arg(Shown(file), QString::number(done), QString::number(total))).toUtf8().constData(),
                   stderr);
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    };
}

// The results, or with phrases the per-phrase results.
int Export(const Arguments &args, bool phrases)
{
    if (args.files.isEmpty() || args.files.size() > 2)
        throw UsageError{args.command};
    const QString &storePath = args.files[0];
    const auto write = [&](QIODevice &out, const ProgressSink &progress) {
        return phrases ? Export_Phrase_Results(storePath, out, progress)
                       : Export_Results(storePath, out, ResultSelection{}, progress);
    };
    if (args.files.size() == 1) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            throw FileError(out.errorString(), QStringLiteral("-"));
        write(out, Terminal_Progress());
        if (!out.flush())
            throw FileError(out.errorString(), QStringLiteral("-"));
        return Done;
    }
    // Never written through a link or over another user's file or the
    // store itself: written beside and put in place only when complete.
    OutputFile out(args.files[1], 0600);
    if (!out.Begin({storePath})) {
        Print(stderr, out.Refusal_Text());
        return Failed;
    }
    const qint64 rows = write(out.file(), Terminal_Progress());
    if (!out.Finish()) {
        Print(stderr, out.Refusal_Text());
        return Failed;
    }
    Print(stdout, Caption(phrases ? 518 : 257).arg(QString::number(rows), Shown(args.files[1])));
    return Done;
}

// The usage, with the per-phrase results' command.
QString Usage()
{
    return Caption(272) + QLatin1Char('\n') + Caption(517);
}

int Merge(const Arguments &args)
{
    if (args.files.size() < 2)
        throw UsageError{args.command};
    const QList<MergeReport> reports = Merge_Results(args.files[0], args.files.mid(1), Terminal_Progress());
    bool all = true;
    for (const MergeReport &report : reports) {
        if (report.merged) {
            Print(stdout, Caption(270).arg(Shown(report.source), QString::number(report.added),
                                           QString::number(report.present)));
            if (report.phrasesAdded > 0 || report.phrasesPresent > 0)
                Print(stdout, Caption(516).arg(Shown(report.source), QString::number(report.phrasesAdded),
                                               QString::number(report.phrasesPresent)));
        } else {
            all = false;
            Print(stderr, Caption(271).arg(Shown(report.source)) + QLatin1Char(' ') + report.problem);
        }
    }
    return all ? Done : Failed;
}

int Summary(const Arguments &args)
{
    if (args.files.size() != 1)
        throw UsageError{args.command};
    QList<QStringList> table{{Caption(265), Caption(266), Caption(267), Caption(268), Caption(269)}};
    for (const SummaryLine &line : Summarise_Results(args.files[0])) {
        table.append({line.student, line.activity, QString::number(line.runs), line.lastDate,
                      line.average ? Score_Text(*line.average) : QStringLiteral("-")});
    }
    // Columns as wide as their widest text; the numbers to the right.
    QList<qsizetype> widths(5, 0);
    for (const QStringList &row : table) {
        for (int column = 0; column < 5; ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    for (const QStringList &row : table) {
        QString text;
        for (int column = 0; column < 5; ++column) {
            if (column > 0)
                text += QStringLiteral("  ");
            const bool number = column == 2 || column == 4;
            text += number ? row[column].rightJustified(widths[column]) : row[column].leftJustified(widths[column]);
        }
        Print(stdout, text.trimmed());
    }
    return Done;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Arguments args;
    std::optional<UsageError> usage;
    try {
        args = Parse(app.arguments());
    } catch (const UsageError &error) {
        usage = error;
        args.code = Built_Program_Code();
    }
    Select_Edition(args.code);
    // The passwords the centre of this edition would use.
    Load_Store_Passwords(args.code);
    // Staged, the template store is beside the tool; installed, it is in the
    // edition's program folder (<prefix>/bin/../lib/lumivera/<code>/).
    if (!QFileInfo::exists(Template_Store_Path()))
        Set_Program_Folder(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                           QStringLiteral("/" LUMIVERA_PROGRAMS_FROM_BIN "/") + args.code));
    QString templateError;
    if (Get_Captions(&templateError) == CaptionsResult::TemplateUnusable) {
        Print(stderr, Template_Unusable_Text(Template_Store_Path(), templateError));
        return Failed;
    }

    try {
        if (usage)
            throw *usage;
        if (args.help) {
            Print(stdout, Usage());
            return Done;
        }
        if (args.command == QLatin1String("export"))
            return Export(args, false);
        if (args.command == QLatin1String("export-phrases"))
            return Export(args, true);
        if (args.command == QLatin1String("merge"))
            return Merge(args);
        if (args.command == QLatin1String("summary"))
            return Summary(args);
        throw UsageError{args.command};
    } catch (const UsageError &error) {
        QString text = Caption(273);
        if (!error.detail.isEmpty())
            text += QLatin1Char(' ') + error.detail;
        Print(stderr, text);
        Print(stderr, Usage());
        return Wrong_Command_Line;
    } catch (const store::StoreError &error) {
        Print(stderr, QStringLiteral("%1: %2").arg(Shown(error.file()), error.message()));
    } catch (const FileError &error) {
        Print(stderr, QStringLiteral("%1: %2").arg(Shown(error.file()), error.message()));
    } catch (const std::exception &error) {
        Print(stderr, QString::fromLocal8Bit(error.what()));
    }
    return Failed;
}

// lumivera-subject: builds, checks and lists subject files for content
// authors, through the same subjects library the centre reads them with.

#include "Authoring.h"
#include "Edition.h"
#include "Settings.h"
#include "Store.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "UserFiles.h"
#include "VirtualFile.h"
#include "Wave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

using namespace lumi;
using namespace lumi::authoring;

namespace {

// Printed to stdout for -h or --help, and to stderr after a usage error.
const char *Usage =
    "Usage:\n"
    "  lumivera-subject build SOURCE.txt -o FILE.spa [--code CODE] [--voice VOICE] [--espeak PROGRAM]\n"
    "                         [--depfile FILE]\n"
    "  lumivera-subject virtual SOURCE.txt -o FILE.vspa --subjects FOLDER [--template custom.tpl]\n"
    "                           [--depfile FILE]\n"
    "  lumivera-subject check [--code CODE] FILE...\n"
    "  lumivera-subject list FILE\n"
    "  lumivera-subject sound FILE NUMBER -o OUT.wav\n"
    "\n"
    "CODE is the edition (default: this build's); a subject's phrases without a recorded\n"
    "wave file are spoken by espeak-ng with the edition's voice. Without --template, a\n"
    "virtual folder starts from the custom.tpl beside this program or in the edition's\n"
    "installed program folder.\n";

// The result of Parse: the first non-option word, the remaining plain arguments, and one string
// per value-taking option. espeak has a default; code is filled in by Parse.
struct Arguments {
    QString command;
    QStringList positional;
    QString output, code, voice, espeak = QStringLiteral("espeak-ng"), depfile, templatePath, subjects;
};

// Thrown for bad command lines. main prints the message, if any, and the usage, and exits with 2.
struct UsageError {
    QString message;
};

// Thrown by Parse on -h or --help. main prints the usage to stdout and exits with 0.
struct HelpRequested {};

// Writes the text as UTF-8 followed by a newline.
void Print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

Arguments Parse(const QStringList &args)
{
    Arguments parsed;
    // Each option maps to the Arguments member it fills, so adding an option means adding one
    // entry here.
    const QMap<QString, QString Arguments::*> options = {
        {QStringLiteral("-o"), &Arguments::output},          {QStringLiteral("--output"), &Arguments::output},
        {QStringLiteral("--code"), &Arguments::code},        {QStringLiteral("--voice"), &Arguments::voice},
        {QStringLiteral("--espeak"), &Arguments::espeak},    {QStringLiteral("--depfile"), &Arguments::depfile},
        {QStringLiteral("--template"), &Arguments::templatePath},
        {QStringLiteral("--subjects"), &Arguments::subjects},
    };
    // Index 0 is the program name. Options and their values may come before or after the command.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (options.contains(arg)) {
            if (i + 1 >= args.size())
                throw UsageError{arg + QStringLiteral(" needs a value")};
            // The value is the next argument even if it starts with '-'. A repeated option keeps
            // its last value.
            parsed.*options.value(arg) = args[++i];
        } else if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            throw HelpRequested{};
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            throw UsageError{QStringLiteral("unknown option ") + arg};
        } else if (parsed.command.isEmpty()) {
            parsed.command = arg;
        } else {
            parsed.positional.append(arg);
        }
    }
    // The edition is resolved and checked for every command, including list and sound, so an
    // unknown --code fails before any file is opened.
    if (parsed.code.isEmpty())
        parsed.code = Built_Program_Code();
    if (!Find_Edition(parsed.code))
        throw UsageError{QStringLiteral("unknown edition code \"%1\"").arg(parsed.code)};
    return parsed;
}

// Requires exactly the given number of positional arguments and, when output is true, a non-empty
// -o.
void Need(const Arguments &args, qsizetype positional, bool output)
{
    if (args.positional.size() != positional)
        throw UsageError{QStringLiteral("%1 takes %2 file argument(s)").arg(args.command).arg(positional)};
    if (output && args.output.isEmpty())
        throw UsageError{args.command + QStringLiteral(" needs -o FILE")};
}

// A suffix of exactly four characters starting with lowercase 'v' counts as a virtual folder file:
// "x.vspa" does, "x.spa" and "x.VSPA" do not.
bool Is_Virtual_File(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.size() == 4 && suffix.startsWith(QLatin1Char('v'));
}

// Used for both the dependency file and an extracted sound. The bytes go through OutputFile, so a
// refused or short write never takes the target's name.
void Write_Output(const QString &path, const QByteArray &bytes, const QStringList &inputs)
{
    OutputFile out(path);
    Begin(out, inputs);
    if (out.file().write(bytes) != bytes.size())
        throw SourceError(QStringLiteral("cannot write %1: %2").arg(path, out.file().errorString()));
    Finish(out);
}

// The rule's target is the absolute output path. The output is added to the depfile's own inputs,
// so the depfile may not be the output or any file that was read.
void Write_Depfile(const Arguments &args, const QStringList &inputs)
{
    if (!args.depfile.isEmpty())
        Write_Output(args.depfile, Depfile_Text(QFileInfo(args.output).absoluteFilePath(), inputs).toUtf8(),
                     inputs + QStringList{args.output});
}

int Build(const Arguments &args)
{
    Need(args, 1, true);
    BuildOptions options;
    options.programCode = args.code;
    // An explicit --voice wins; otherwise the edition's voice is used.
    options.voice = args.voice.isEmpty() ? Voice_For_Edition(args.code) : args.voice;
    options.espeak = args.espeak;
    QStringList inputs;
    Build_Subject(args.positional[0], args.output, options, &inputs);
    Write_Depfile(args, inputs);
    return 0;
}

// custom.tpl beside the program (the staged program folder), else in the
// edition's installed program folder (<prefix>/bin/../lib/lumivera/<code>/).
QString Default_Template(const QString &code)
{
    const QString beside = Virtual_Template_Path();
    if (QFileInfo::exists(beside))
        return beside;
    // The macro's string literal joins the neighbouring literals at compile time, giving a path
    // relative to the program's folder that cleanPath folds.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" LUMIVERA_PROGRAMS_FROM_BIN "/")
                           + code + QStringLiteral("/custom.tpl"));
}

int Virtual(const Arguments &args)
{
    Need(args, 1, true);
    if (args.subjects.isEmpty())
        throw UsageError{QStringLiteral("virtual needs --subjects FOLDER (the installed subjects it copies from)")};
    QStringList inputs;
    // An explicit --template is used as given; otherwise Default_Template picks one.
    Build_Virtual(args.positional[0], args.output, args.templatePath.isEmpty() ? Default_Template(args.code) : args.templatePath,
                  args.subjects, &inputs);
    Write_Depfile(args, inputs);
    return 0;
}

// Checks every file even after a failure, prints each problem or an OK line, and returns 1 if any
// file had a problem. It does not use -o.
int Check(const Arguments &args)
{
    if (args.positional.isEmpty())
        throw UsageError{QStringLiteral("check needs at least one file")};
    bool failed = false;
    for (const QString &path : args.positional) {
        const bool isVirtual = Is_Virtual_File(path);
        // Subject files are checked against the edition code; virtual folder files are checked
        // without it.
        const QStringList problems = isVirtual ? Virtual_File_Problems(path) : Subject_Problems(path, args.code);
        for (const QString &problem : problems)
            Print(stdout, path + QStringLiteral(": ") + problem);
        if (!problems.isEmpty()) {
            failed = true;
            continue;
        }
        // For the OK line the counts come from reading the file again.
        if (isVirtual)
            Print(stdout, QStringLiteral("%1: OK (%2 subjects, %3 phrases)")
                              .arg(path)
                              .arg(Read_Virtual_Subjects(path).size())
                              .arg(Read_All_Virtual_Phrases(path).size()));
        else
            Print(stdout, QStringLiteral("%1: OK (%2 phrases)").arg(path).arg(Phrase_Count(path)));
    }
    return failed ? 1 : 0;
}

int List(const Arguments &args)
{
    Need(args, 1, false);
    const QString &path = args.positional[0];
    if (Is_Virtual_File(path)) {
        // All copies are read once, then filtered per subject by parent key. Lines use the source
        // format "File.spa|N" followed by the copied texts.
        const QList<VirtualPhrase> copies = Read_All_Virtual_Phrases(path);
        for (const VirtualSubject &subject : Read_Virtual_Subjects(path)) {
            Print(stdout, QStringLiteral("[%1]").arg(subject.name));
            for (const VirtualPhrase &copy : copies) {
                if (copy.parent == subject.nParent)
                    Print(stdout, QStringLiteral("%1|%2|%3|%4|%5")
                                      .arg(copy.fileName)
                                      .arg(copy.phraseNumber)
                                      .arg(copy.phrase, copy.translation, copy.translation2));
            }
        }
        return 0;
    }
    // A comment line naming the edition comes first, then one line per phrase, ending with the
    // sound's length to two decimals (1.5 seconds prints "1.50 s") or the reason it could not be
    // read.
    const std::optional<QString> code = Read_Program_Code(path);
    Print(stdout, QStringLiteral("# %1: edition %2").arg(path, code ? *code : QStringLiteral("(none)")));
    for (const Phrase &phrase : Read_Phrases(path, WithSound::Yes)) {
        QString problem;
        const std::optional<WaveInfo> wave = Read_Wave_Info(phrase.sound, &problem);
        const QString sound = wave ? QStringLiteral("%1 s").arg(wave->seconds(), 0, 'f', 2) : problem;
        Print(stdout, QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(phrase.number)
                          .arg(phrase.phrase, phrase.translation, phrase.translation2, sound));
    }
    return 0;
}

int Sound(const Arguments &args)
{
    Need(args, 2, true);
    bool ok = false;
    // Only the digits are checked here; a number with no phrase is reported after Read_Phrase
    // returns nothing.
    const qint64 number = args.positional[1].toLongLong(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("\"%1\" is not a phrase number").arg(args.positional[1])};
    const std::optional<Phrase> phrase = Read_Phrase(args.positional[0], number);
    if (!phrase)
        throw SourceError(QStringLiteral("%1 has no phrase %2").arg(args.positional[0]).arg(number));
    if (phrase->sound.isEmpty())
        throw SourceError(QStringLiteral("phrase %1 of %2 has no sound").arg(number).arg(args.positional[0]));
    // The subject file is passed as an input, so the output cannot replace it.
    Write_Output(args.output, phrase->sound, {args.positional[0]});
    return 0;
}

}  // namespace

// Exit codes: 0 for success or help, 2 for a usage error, and 1 for any other caught failure or
// failed check.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        const Arguments args = Parse(app.arguments());
        // The passwords the centre of this edition would use.
        Load_Store_Passwords(args.code);
        if (args.command == QLatin1String("build"))
            return Build(args);
        if (args.command == QLatin1String("virtual"))
            return Virtual(args);
        if (args.command == QLatin1String("check"))
            return Check(args);
        if (args.command == QLatin1String("list"))
            return List(args);
        if (args.command == QLatin1String("sound"))
            return Sound(args);
        // With no command, the message is empty, so only the usage is printed.
        throw UsageError{args.command.isEmpty() ? QString() : QStringLiteral("unknown command ") + args.command};
    } catch (const HelpRequested &) {
        std::fputs(Usage, stdout);
        return 0;
    } catch (const UsageError &error) {
        if (!error.message.isEmpty())
            Print(stderr, QStringLiteral("lumivera-subject: ") + error.message);
        std::fputs(Usage, stderr);
        return 2;
    } catch (const SourceError &error) {
        Print(stderr, QStringLiteral("lumivera-subject: ") + error.message());
    } catch (const store::StoreError &error) {
        Print(stderr, QStringLiteral("lumivera-subject: %1: %2").arg(error.file(), error.message()));
    } catch (const std::exception &error) {
        Print(stderr, QStringLiteral("lumivera-subject: ") + QString::fromLocal8Bit(error.what()));
    }
    return 1;
}

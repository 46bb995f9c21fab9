#pragma once
// Files a user names on a command line or in a save dialog: those read (a
// merge's sources, a tool's inputs) and those written (exports, built
// subjects). Such a path may lie in a folder that another user can change
// between a look and a use, so:
// - a file read must be a regular file (a link to one is fine); it is opened
//   without waiting for a writer and checked on its descriptor, so a pipe, a
//   device such as /dev/zero or a folder is refused instead of hanging the
//   reader or filling its memory;
// - a file written is never written through: its path must not be a link,
//   anything but a regular file, a file of another user, or one of the files
//   the writer reads. The content goes into a new file made beside it (never
//   an existing one opened), which is renamed over the path only when it is
//   complete and the path has passed those checks once more.

#include <QFile>
#include <QString>
#include <QStringList>

namespace lumi {

// Opens path for reading when it is a regular file. False with *error (a
// text for the user that names the path) otherwise.
bool Open_Regular_File(const QString &path, QFile &file, QString *error);

// True when both paths lead to the same existing file (links followed).
bool Same_File(const QString &a, const QString &b);

// Why an output path was refused.
enum class OutputRefusal {
    None,
    Link,        // the path is a symbolic link
    NotRegular,  // a folder, a pipe or a device
    OtherOwner,  // a file of another user
    Input,       // one of the files the writer reads
    System,      // the system refused (the reason is in systemError)
};

// One file written as described above.
class OutputFile {
public:
    // mode: the new file's rights before the umask; a file that holds
    // students' data is made 0600.
    explicit OutputFile(const QString &path, int mode = 0666);
    ~OutputFile();  // removes the new file unless it was put in place
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Checks the path against itself and the inputs, and makes the new file
    // beside it. False when refused (see refusal()).
    bool Begin(const QStringList &inputs = {});
    // The new file, open for writing once Begin succeeded.
    QFile &file() { return m_file; }
    // Its path, for a writer that opens it by name (the store engine opens
    // the empty file as a new store). Close file() first.
    const QString &newPath() const { return m_newPath; }
    // Writes everything out to the disk, checks the path again and renames
    // the new file over it. False when refused.
    bool Finish();

    const QString &path() const { return m_path; }
    OutputRefusal refusal() const { return m_refusal; }
    const QString &systemError() const { return m_systemError; }
    // The refusal in the user's language (captions), naming the path.
    QString Refusal_Text() const;

private:
    bool Check_Path();
    bool Refuse(OutputRefusal refusal, int code = 0);

    QString m_path;
    int m_mode;
    QStringList m_inputs;
    QString m_newPath;
    QFile m_file;
    bool m_done = false;
    OutputRefusal m_refusal = OutputRefusal::None;
    QString m_systemError;
};

}  // namespace lumi

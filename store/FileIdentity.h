#pragma once
// What the file system says about a file, to tell whether a file read
// earlier is still the file that was read.

#include <QString>

#include <optional>

namespace lumi {

// A file as the file system describes it. Another file put at the same path,
// or the same file written again, has another identity (other inode, size or
// change times). Times are in nanoseconds.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;
    bool operator==(const FileIdentity &other) const = default;
};
// Nothing when the path cannot be described (missing, unreadable folder).
std::optional<FileIdentity> Identity_Of(const QString &path);

// False for a file written in the last seconds: file systems keep times in
// steps of a clock tick (up to two seconds on some), so a second write of the
// same size within the step could leave the identity as it was. A read of it
// is not kept for later.
bool Identity_Settled(const FileIdentity &identity);

}  // namespace lumi

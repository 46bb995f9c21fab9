#include "FolderListing.h"

#include "FileIdentity.h"
#include "Startup.h"

#include <QHash>

#include <optional>

namespace lumi {
namespace {

struct Listing {
    FileIdentity folder;
    QStringList files;
};

}  // namespace

QStringList Subject_Files(const QString &folder, const QString &pattern)
{
    static QHash<QString, Listing> kept;
    const QString key = folder + QLatin1Char('\n') + pattern;
    const std::optional<FileIdentity> identity = Identity_Of(folder);
    if (identity) {
        const auto found = kept.constFind(key);
        if (found != kept.cend() && found->folder == *identity)
            return found->files;
    }
    QStringList files = List_Files(folder, pattern);
    // The identity taken before the listing: a change in between gives the
    // folder another one, and the next call lists it again.
    if (identity && Identity_Settled(*identity))
        kept.insert(key, {*identity, files});
    else
        kept.remove(key);
    return files;
}

}  // namespace lumi

#pragma once
// The subject files of a folder, listed once and kept while the folder is
// unchanged: a click in the tree, a random draw and the trees' building ask
// for the list again and again, and listing a folder of thousands of
// subjects at each of them cost more than the work asked for.

#include <QString>
#include <QStringList>

namespace lumi {

// List_Files(folder, pattern), the list kept for the next call while the
// folder keeps its identity (adding, removing or renaming a file changes the
// folder's modification time). A folder changed in the last seconds is
// listed at every call: its time may not have moved on with a second change.
// Window thread only.
QStringList Subject_Files(const QString &folder, const QString &pattern);

}  // namespace lumi

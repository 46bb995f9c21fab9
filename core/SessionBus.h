#pragma once
// A session bus that cannot be reached, said before the application object
// is made (the centre and the activities alike).

#include <QString>

namespace lumi {

// The session bus address that tells the bus library there is none, or an
// empty text when one may be found: none is set, there is no bus socket in the
// runtime folder and no program to start one. The library would otherwise
// look for that program in every folder of the search path, in a process of
// its own, at the first text a window shows.
QString Unreachable_Session_Bus_Address(bool addressSet, const QString &runtimeFolder, const QString &binFolder,
                                        const QString &searchPath);

// Sets that address for this process where it applies; called before the
// application object is made.
void Skip_Unreachable_Session_Bus();

}  // namespace lumi

#pragma once
// Whole stores moved as their stored pages, without decrypting or
// encrypting them: a store file is a valid store wherever its pages lie, as
// long as they keep their numbers and the first page (which carries the
// salt) goes with them. For large copies between stores of the same key,
// where the engine's page cipher would cost several times the reading.

#include "Store.h"

#include <functional>

namespace lumi::store {

// The first page of a store as stored (empty when the file is shorter).
// Every commit writes it anew with a fresh initialisation vector, so equal
// bytes before and after mean that nobody committed in between.
QByteArray Stored_First_Page(const QString &path);

// Copies the stored pages of source to copyPath (created or replaced) while
// holding a shared lock on the source, as a reader would. False when the
// source is being written or was left half-written (a journal beside it):
// no copy was made then. Throws StoreError for files that cannot be read
// or written.
bool Copy_Stored_Pages(const QString &source, const QString &copyPath);

// Puts the stored pages of finished (a store of the same key and page
// layout, checked by the caller) in place of target's, as one transaction
// of the engine's own kind: under the target's exclusive lock, the target's
// pages go to its rollback journal first, so that a failure or a crash at
// any point leaves the target as it was (the next opener rolls it back).
// False, with nothing changed, when the target's first page differs from
// firstPageSeen: someone committed since the caller looked. finished is
// removed once its pages are written. halfWay, for tests, runs with the
// journal written and part of the pages replaced.
bool Replace_Stored_Pages(const StoreDescription &target, const QString &finished, const QByteArray &firstPageSeen,
                          const std::function<void()> &halfWay = {});

}  // namespace lumi::store

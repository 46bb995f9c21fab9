#pragma once
// Reading a store without the engine's page cipher: a file layer of our own
// checks and decrypts each page as the engine would, so a read costs one
// system call a page for the first few pages and then one a block of 64
// pages (a long read: sounds), and each page's check and decryption use
// keys prepared once for the file. Stores are read and written in the same
// format as ever; writes never take this road.

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace lumi::store {

// The 32 bytes of a raw key ("x'<64 hex>'" in the engine's key form).
using RawKeyBytes = QByteArray;

// Opens path read-only when its first page checks out with this key and the
// file has the layout the stores are written in. nullptr otherwise (missing
// file, another key, not a store, another layout): the caller then opens the
// file the engine's way, which reports the engine's own error. Any page that
// fails its check later makes the read fail ("database disk image is
// malformed"), as the engine does.
sqlite3 *Open_Decoded(const QString &path, const RawKeyBytes &key);

// Fetches the cipher and digest algorithms (the crypto library reads its
// configuration on the first fetch) and starts the engine, once a run.
// Safe from any thread: a program may do it ahead of its first read.
void Prepare_Decoding();

// Pages decrypted by this layer since the program started (for the benches).
qint64 Decoded_Pages();

}  // namespace lumi::store

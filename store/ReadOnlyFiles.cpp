#include "ReadOnlyFiles.h"

#include <sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace lumi::store {
namespace {

// The page layout every store is written in (the engine's defaults, which
// the stores never change): pages of 1024 bytes whose last 48 bytes hold the
// page's initialisation vector (16 bytes) and the SHA-1 HMAC (20 bytes) of
// its cipher text, vector and number; the first page starts with the file's
// 16-byte salt in place of the plain file header. Pages are AES-256-CBC;
// they are decrypted as ECB blocks, each then XORed with the cipher block
// before it (the vector for the first), which is the same thing without
// setting the vector anew for every page.
constexpr int PageSize = 1024;
constexpr int Reserve = 48;
constexpr int IvSize = 16;
constexpr int MacSize = 20;
constexpr int SaltSize = 16;
constexpr int KeySize = 32;
// The HMAC key is derived from the key with PBKDF2-HMAC-SHA1, two rounds,
// over the salt with every byte XORed with this mask.
constexpr unsigned char HmacSaltMask = 0x3a;
constexpr int HmacKeyRounds = 2;
constexpr char PlainHeader[SaltSize] = "SQLite format 3";

// A read of texts touches a handful of pages: those are read one by one.
// Past this many pages the read is a long one (sounds, which lie in runs of
// pages), and the file is read ahead in blocks of this size. A block read
// rather than a map: unmapping a file costs every processor a flush of its
// address cache, which on a virtual machine outweighs the reads it saves.
constexpr int PagesBeforeReadingAhead = 16;
constexpr int ReadAheadBytes = 64 * 1024;

// Counted from every thread that reads (the study read ahead has its own).
std::atomic<qint64> decodedPages{0};

struct Algorithms {
    EVP_CIPHER *aes = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
    EVP_MD *sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
};

// Fetched once: fetching them again for every page is what makes the
// engine's own page cipher slow.
const Algorithms &algorithms()
{
    static const Algorithms fetched;
    return fetched;
}

// The keys of one open file, ready for use: the cipher with its key schedule
// and the HMAC's inner and outer digests after their key blocks.
struct PageKeys {
    EVP_CIPHER_CTX *cipher = EVP_CIPHER_CTX_new();
    EVP_MD_CTX *inner = EVP_MD_CTX_new();
    EVP_MD_CTX *outer = EVP_MD_CTX_new();
    EVP_MD_CTX *work = EVP_MD_CTX_new();
    ~PageKeys()
    {
        // Freeing wipes the key material.
        EVP_CIPHER_CTX_free(cipher);
        EVP_MD_CTX_free(inner);
        EVP_MD_CTX_free(outer);
        EVP_MD_CTX_free(work);
    }
    PageKeys() = default;
    PageKeys(const PageKeys &) = delete;
    PageKeys &operator=(const PageKeys &) = delete;

    bool prepare(const unsigned char *key, const unsigned char *salt)
    {
        const Algorithms &use = algorithms();
        if (!use.aes || !use.sha1 || !cipher || !inner || !outer || !work)
            return false;
        unsigned char macSalt[SaltSize];
        for (int i = 0; i < SaltSize; ++i)
            macSalt[i] = salt[i] ^ HmacSaltMask;
        unsigned char macKey[KeySize];
        unsigned char innerPad[64];
        unsigned char outerPad[64];
        std::memset(innerPad, 0x36, sizeof innerPad);
        std::memset(outerPad, 0x5c, sizeof outerPad);
        bool ok = PKCS5_PBKDF2_HMAC(reinterpret_cast<const char *>(key), KeySize, macSalt, SaltSize, HmacKeyRounds,
                                    use.sha1, KeySize, macKey)
            == 1;
        for (int i = 0; i < KeySize; ++i) {
            innerPad[i] ^= macKey[i];
            outerPad[i] ^= macKey[i];
        }
        ok = ok && EVP_DigestInit_ex(inner, use.sha1, nullptr) && EVP_DigestUpdate(inner, innerPad, sizeof innerPad)
            && EVP_DigestInit_ex(outer, use.sha1, nullptr) && EVP_DigestUpdate(outer, outerPad, sizeof outerPad)
            && EVP_DecryptInit_ex2(cipher, use.aes, key, nullptr, nullptr) && EVP_CIPHER_CTX_set_padding(cipher, 0);
        OPENSSL_cleanse(macKey, sizeof macKey);
        OPENSSL_cleanse(innerPad, sizeof innerPad);
        OPENSSL_cleanse(outerPad, sizeof outerPad);
        return ok;
    }
};

bool All_Zero(const unsigned char *bytes, int size)
{
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// Checks page number pgno as stored (in) and writes it decrypted to out, both
// PageSize bytes. A page of zeros, which the engine never writes, reads as
// zeros, as the engine reads it.
int Decode_Page(PageKeys &keys, unsigned int pgno, const unsigned char *in, unsigned char *out)
{
    const int start = pgno == 1 ? SaltSize : 0;
    const int size = PageSize - start - Reserve;
    const unsigned char *iv = in + start + size;
    const unsigned char number[4] = {static_cast<unsigned char>(pgno), static_cast<unsigned char>(pgno >> 8),
                                     static_cast<unsigned char>(pgno >> 16), static_cast<unsigned char>(pgno >> 24)};
    unsigned char innerMac[EVP_MAX_MD_SIZE];
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_MD_CTX_copy_ex(keys.work, keys.inner) || !EVP_DigestUpdate(keys.work, in + start, size + IvSize)
        || !EVP_DigestUpdate(keys.work, number, sizeof number) || !EVP_DigestFinal_ex(keys.work, innerMac, &length)
        || !EVP_MD_CTX_copy_ex(keys.work, keys.outer) || !EVP_DigestUpdate(keys.work, innerMac, length)
        || !EVP_DigestFinal_ex(keys.work, mac, &length) || length < unsigned(MacSize))
        return SQLITE_IOERR_READ;
    if (CRYPTO_memcmp(mac, iv + IvSize, MacSize) != 0) {
        if (!All_Zero(in, PageSize))
            return SQLITE_CORRUPT;
        std::memset(out, 0, PageSize);
        return SQLITE_OK;
    }
    int written = 0;
    if (!EVP_DecryptUpdate(keys.cipher, out + start, &written, in + start, size) || written != size)
        return SQLITE_IOERR_READ;
    const unsigned char *previous = iv;
    for (int block = 0; block < size; block += IvSize) {
        for (int i = 0; i < IvSize; ++i)
            out[start + block + i] ^= previous[i];
        previous = in + start + block;
    }
    if (pgno == 1)
        std::memcpy(out, PlainHeader, SaltSize);
    std::memcpy(out + start + size, in + start + size, Reserve);
    decodedPages.fetch_add(1, std::memory_order_relaxed);
    return SQLITE_OK;
}

// One open store file: our part, then the engine's own file, which does
// every system call (opening, locking, reading, mapping).
struct DecodedFile {
    sqlite3_file base;
    PageKeys *keys;
    int pagesRead;
    // The block read ahead: stored pages, as in the file at aheadOffset.
    unsigned char *ahead;
    sqlite3_int64 aheadOffset;
    int aheadBytes;
};
constexpr size_t EngineFileOffset = (sizeof(DecodedFile) + 15) & ~size_t(15);

sqlite3_file *Engine_File(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + EngineFileOffset);
}

DecodedFile *Self(sqlite3_file *file)
{
    return reinterpret_cast<DecodedFile *>(file);
}

// The key of the file being opened, handed from Open_Decoded to File_Open
// (the engine opens the file within sqlite3_open_v2, on this thread).
thread_local const unsigned char *openingKey = nullptr;

// Reads page pgno as stored and decodes it into out. SQLITE_IOERR_SHORT_READ
// (with out decoded from zeros) for a page past the end of the file.
int Read_Page(sqlite3_file *file, sqlite3_int64 pgno, unsigned char *out)
{
    DecodedFile *self = Self(file);
    sqlite3_file *engine = Engine_File(file);
    const sqlite3_int64 offset = (pgno - 1) * PageSize;
    unsigned char stored[PageSize];
    const unsigned char *in = nullptr;
    if (++self->pagesRead > PagesBeforeReadingAhead) {
        const auto within = [self, offset] {
            return self->aheadBytes > 0 && offset >= self->aheadOffset
                && offset + PageSize <= self->aheadOffset + self->aheadBytes;
        };
        if (!within()) {
            sqlite3_int64 size = 0;
            if (engine->pMethods->xFileSize(engine, &size) != SQLITE_OK)
                size = 0;
            // Whole pages up to the end of the file; a page past it is read
            // (short) the usual way below.
            const sqlite3_int64 bytes = std::min<sqlite3_int64>(ReadAheadBytes, size - offset) / PageSize * PageSize;
            self->aheadBytes = 0;
            if (bytes > 0) {
                if (!self->ahead)
                    self->ahead = new unsigned char[ReadAheadBytes];
                const int read = engine->pMethods->xRead(engine, self->ahead, int(bytes), offset);
                if (read != SQLITE_OK && read != SQLITE_IOERR_SHORT_READ)
                    return read;
                // A file cut short meanwhile: only what it still holds.
                if (read == SQLITE_OK) {
                    self->aheadOffset = offset;
                    self->aheadBytes = int(bytes);
                }
            }
        }
        if (within())
            in = self->ahead + (offset - self->aheadOffset);
    }
    int read = SQLITE_OK;
    if (!in) {
        read = engine->pMethods->xRead(engine, stored, PageSize, offset);
        if (read != SQLITE_OK && read != SQLITE_IOERR_SHORT_READ)
            return read;
        in = stored;
    }
    const int decoded = Decode_Page(*self->keys, static_cast<unsigned int>(pgno), in, out);
    return decoded != SQLITE_OK ? decoded : read;
}

// What was read ahead holds only while the lock is held: another connection
// may change the file once it is let go.
void Forget_Read_Ahead(sqlite3_file *file)
{
    Self(file)->aheadBytes = 0;
}

int File_Read(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    auto *out = static_cast<unsigned char *>(buffer);
    bool shortRead = false;
    while (amount > 0) {
        const sqlite3_int64 pgno = offset / PageSize + 1;
        const int within = int(offset % PageSize);
        const int count = std::min(amount, PageSize - within);
        int rc;
        if (within == 0 && count == PageSize) {
            rc = Read_Page(file, pgno, out);
        } else {
            // Part of a page: the file header, the change counter.
            unsigned char page[PageSize];
            rc = Read_Page(file, pgno, page);
            std::memcpy(out, page + within, count);
            OPENSSL_cleanse(page, sizeof page);
        }
        if (rc == SQLITE_IOERR_SHORT_READ)
            shortRead = true;
        else if (rc != SQLITE_OK)
            return rc;
        out += count;
        offset += count;
        amount -= count;
    }
    return shortRead ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int File_Close(sqlite3_file *file)
{
    delete Self(file)->keys;
    Self(file)->keys = nullptr;
    delete[] Self(file)->ahead;
    Self(file)->ahead = nullptr;
    sqlite3_file *engine = Engine_File(file);
    return engine->pMethods->xClose(engine);
}

int File_Write(sqlite3_file *, const void *, int, sqlite3_int64)
{
    return SQLITE_READONLY;
}

int File_Truncate(sqlite3_file *, sqlite3_int64)
{
    return SQLITE_READONLY;
}

int File_Sync(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int File_Size(sqlite3_file *file, sqlite3_int64 *size)
{
    sqlite3_file *engine = Engine_File(file);
    return engine->pMethods->xFileSize(engine, size);
}

int File_Lock(sqlite3_file *file, int level)
{
    Forget_Read_Ahead(file);
    sqlite3_file *engine = Engine_File(file);
    return engine->pMethods->xLock(engine, level);
}

int File_Unlock(sqlite3_file *file, int level)
{
    Forget_Read_Ahead(file);
    sqlite3_file *engine = Engine_File(file);
    return engine->pMethods->xUnlock(engine, level);
}

int File_Check_Reserved_Lock(sqlite3_file *file, int *reserved)
{
    sqlite3_file *engine = Engine_File(file);
    return engine->pMethods->xCheckReservedLock(engine, reserved);
}

int File_Control(sqlite3_file *file, int op, void *argument)
{
    // The engine must not map the file for its own reads, which would bypass
    // the decoding.
    if (op == SQLITE_FCNTL_MMAP_SIZE)
        return SQLITE_NOTFOUND;
    sqlite3_file *engine = Engine_File(file);
    return engine->pMethods->xFileControl(engine, op, argument);
}

int File_Sector_Size(sqlite3_file *file)
{
    sqlite3_file *engine = Engine_File(file);
    return engine->pMethods->xSectorSize(engine);
}

int File_Device_Characteristics(sqlite3_file *file)
{
    sqlite3_file *engine = Engine_File(file);
    return engine->pMethods->xDeviceCharacteristics(engine);
}

// Version 1: the engine never asks this file for shared memory (the stores
// never use a write-ahead log) nor for pages by pointer.
const sqlite3_io_methods FileMethods = {
    1,
    File_Close,
    File_Read,
    File_Write,
    File_Truncate,
    File_Sync,
    File_Size,
    File_Lock,
    File_Unlock,
    File_Check_Reserved_Lock,
    File_Control,
    File_Sector_Size,
    File_Device_Characteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Decodes the first page and checks that its header is the one the stores
// are written with: 1024-byte pages, 48 reserved bytes, a rollback journal.
bool First_Page_Fits(PageKeys &keys, const unsigned char *stored)
{
    unsigned char page[PageSize];
    const bool fits = Decode_Page(keys, 1, stored, page) == SQLITE_OK && page[16] == (PageSize >> 8) && page[17] == (PageSize & 0xff) && page[18] == 1 && page[19] == 1
        && page[20] == Reserve;
    OPENSSL_cleanse(page, sizeof page);
    return fits;
}

int File_Open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *engineVfs = static_cast<sqlite3_vfs *>(vfs->pAppData);
    // Journals and temporary files are the engine's own (a read-only
    // connection never writes one).
    if (!(flags & SQLITE_OPEN_MAIN_DB))
        return engineVfs->xOpen(engineVfs, name, file, flags, outFlags);
    DecodedFile *self = Self(file);
    std::memset(self, 0, sizeof *self);
    if (!(flags & SQLITE_OPEN_READONLY) || !openingKey)
        return SQLITE_CANTOPEN;
    sqlite3_file *engine = Engine_File(file);
    std::memset(engine, 0, engineVfs->szOsFile);
    int rc = engineVfs->xOpen(engineVfs, name, engine, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (engine->pMethods)
            engine->pMethods->xClose(engine);
        return rc;
    }
    auto keys = std::make_unique<PageKeys>();
    unsigned char first[PageSize];
    rc = engine->pMethods->xRead(engine, first, PageSize, 0);
    if (rc != SQLITE_OK || !keys->prepare(openingKey, first) || !First_Page_Fits(*keys, first)) {
        engine->pMethods->xClose(engine);
        return SQLITE_CANTOPEN;
    }
    self->keys = keys.release();
    self->pagesRead = 1;
    self->base.pMethods = &FileMethods;
    return SQLITE_OK;
}

// Registered once beside the engine's own file layer, which it uses for
// everything but the opening of a store.
sqlite3_vfs *Decoding_Vfs()
{
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs *engine = sqlite3_vfs_find(nullptr);
        sqlite3_vfs ours{};
        if (!engine)
            return ours;
        ours = *engine;
        ours.pNext = nullptr;
        ours.zName = "lumivera-decoded";
        ours.pAppData = engine;
        ours.szOsFile = int(EngineFileOffset) + engine->szOsFile;
        ours.xOpen = File_Open;
        return ours;
    }();
    static const bool registered = vfs.xOpen && sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? &vfs : nullptr;
}

}  // namespace

void Prepare_Decoding()
{
    sqlite3_initialize();
    algorithms();
}

sqlite3 *Open_Decoded(const QString &path, const RawKeyBytes &key)
{
    const sqlite3_vfs *vfs = Decoding_Vfs();
    if (!vfs || key.size() != KeySize)
        return nullptr;
    const QByteArray name = path.toUtf8();
    sqlite3 *db = nullptr;
    openingKey = reinterpret_cast<const unsigned char *>(key.constData());
    // A connection serves one thread from its opening to its closing (each
    // reader opens its own), so no call needs the connection's mutex.
    const int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, vfs->zName);
    openingKey = nullptr;
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

qint64 Decoded_Pages()
{
    return decodedPages.load(std::memory_order_relaxed);
}

}  // namespace lumi::store

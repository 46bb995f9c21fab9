// The store engine loaded at its first call rather than with the program.
// Each function below keeps the engine's own declaration and passes the call
// on; while the engine cannot be loaded, every call fails as the engine
// fails a call it cannot serve (an error code, no handle, nothing read).

#include "StoreEngine.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <string>

namespace lumi::store {
namespace {

// One shared library, named by its file. Its handle is set at most once, guarded by the loaded
// flag, and a null handle after that attempt stays null for the life of the program.
struct EngineLibrary {
    explicit EngineLibrary(const char *name) : file(name) {}
    const char *file;
    void *handle = nullptr;
    std::once_flag loaded;
};

EngineLibrary sqlcipherLibrary(LUMIVERA_SQLCIPHER_FILE);
EngineLibrary cryptoLibrary(LUMIVERA_CRYPTO_FILE);

// problem keeps the text of the first failure only; the mutex guards it because engine calls may
// come from several threads.
std::mutex problemMutex;
std::string problem;

// Only the first reason is kept, so a later missing-symbol note cannot hide the earlier reason a
// library failed to open.
void Note_Problem(const char *what)
{
    const std::lock_guard lock(problemMutex);
    if (problem.empty())
        problem = what;
}

void *Engine_Symbol(EngineLibrary &library, const char *name)
{
    // call_once makes concurrent first calls wait for one load attempt per library; a failed
    // attempt is never retried.
    std::call_once(library.loaded, [&library] {
        // Local: the program's own definitions below must stay the ones its
        // code reaches; each engine function is looked up in its library.
        library.handle = dlopen(library.file, RTLD_NOW | RTLD_LOCAL);
        if (!library.handle)
            Note_Problem(dlerror());
    });
    // A library that did not open returns null without a further note, since its load failure is
    // already recorded.
    if (!library.handle)
        return nullptr;
    // A missing symbol is recorded as "file: name is missing" and gives null, so that one function
    // fails while the rest can still work.
    void *symbol = dlsym(library.handle, name);
    if (!symbol)
        Note_Problem((std::string(library.file) + ": " + name + " is missing").c_str());
    return symbol;
}

// Once problem is set it never changes again, so the returned pointer stays valid after the lock
// is released. While it is still empty, a fixed literal is returned.
const char *Problem_Text()
{
    const std::lock_guard lock(problemMutex);
    return problem.empty() ? "the store engine could not be loaded" : problem.c_str();
}

}  // namespace

// Empty until a load or lookup has failed, which includes the time before any engine function has
// been called.
QString Store_Engine_Problem()
{
    const std::lock_guard lock(problemMutex);
    return QString::fromLocal8Bit(problem.c_str());
}

}  // namespace lumi::store

using lumi::store::cryptoLibrary;
using lumi::store::Engine_Symbol;
using lumi::store::sqlcipherLibrary;

// The engine's function of this name, looked up once.
#define ENGINE_FUNCTION(library, name) \
    static const auto engine = reinterpret_cast<decltype(&::name)>(Engine_Symbol(library, #name))

extern "C" {

// Each wrapper's static pointer is initialised on its first call, thread-safely by the language's
// rule for static locals. A failed lookup therefore stays null, and that function keeps failing.
int sqlite3_initialize(void)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_initialize);
    return engine ? engine() : SQLITE_ERROR;
}

int sqlite3_open_v2(const char *filename, sqlite3 **db, int flags, const char *vfs)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_open_v2);
    // Callers test the handle, so without the engine it is set to null and SQLITE_CANTOPEN is
    // returned.
    if (engine)
        return engine(filename, db, flags, vfs);
    *db = nullptr;
    return SQLITE_CANTOPEN;
}

int sqlite3_close(sqlite3 *db)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_close);
    // Without the engine no handle can have been opened, so closing reports success.
    return engine ? engine(db) : SQLITE_OK;
}

int sqlite3_close_v2(sqlite3 *db)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_close_v2);
    return engine ? engine(db) : SQLITE_OK;
}

int sqlite3_key(sqlite3 *db, const void *key, int size)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_key);
    return engine ? engine(db, key, size) : SQLITE_ERROR;
}

const char *sqlite3_errmsg(sqlite3 *db)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_errmsg);
    // Without the engine, the error message is the recorded load problem, so whoever shows the
    // message gets the reason.
    return engine ? engine(db) : lumi::store::Problem_Text();
}

int sqlite3_exec(sqlite3 *db, const char *sql, int (*callback)(void *, int, char **, char **), void *argument,
                 char **error)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_exec);
    if (engine)
        return engine(db, sql, callback, argument, error);
    // *error is cleared so that a caller who frees it passes null.
    if (error)
        *error = nullptr;
    return SQLITE_ERROR;
}

void sqlite3_free(void *memory)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_free);
    // Only the engine hands out what is freed here.
    if (engine)
        engine(memory);
}

int sqlite3_busy_timeout(sqlite3 *db, int milliseconds)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_busy_timeout);
    return engine ? engine(db, milliseconds) : SQLITE_ERROR;
}

void sqlite3_progress_handler(sqlite3 *db, int steps, int (*handler)(void *), void *argument)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_progress_handler);
    // Without the engine no handler is installed, and the call does nothing.
    if (engine)
        engine(db, steps, handler, argument);
}

int sqlite3_changes(sqlite3 *db)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_changes);
    // The counters read 0 when there is no engine.
    return engine ? engine(db) : 0;
}

sqlite3_int64 sqlite3_last_insert_rowid(sqlite3 *db)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_last_insert_rowid);
    return engine ? engine(db) : 0;
}

int sqlite3_file_control(sqlite3 *db, const char *name, int operation, void *argument)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_file_control);
    return engine ? engine(db, name, operation, argument) : SQLITE_ERROR;
}

void sqlite3_randomness(int size, void *bytes)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_randomness);
    if (engine)
        engine(size, bytes);
    else
        std::memset(bytes, 0, size_t(size));
}

sqlite3_vfs *sqlite3_vfs_find(const char *name)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_vfs_find);
    return engine ? engine(name) : nullptr;
}

int sqlite3_vfs_register(sqlite3_vfs *vfs, int makeDefault)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_vfs_register);
    return engine ? engine(vfs, makeDefault) : SQLITE_ERROR;
}

int sqlite3_prepare_v2(sqlite3 *db, const char *sql, int size, sqlite3_stmt **statement, const char **tail)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_prepare_v2);
    if (engine)
        return engine(db, sql, size, statement, tail);
    *statement = nullptr;
    return SQLITE_ERROR;
}

int sqlite3_step(sqlite3_stmt *statement)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_step);
    return engine ? engine(statement) : SQLITE_ERROR;
}

int sqlite3_reset(sqlite3_stmt *statement)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_reset);
    return engine ? engine(statement) : SQLITE_ERROR;
}

int sqlite3_finalize(sqlite3_stmt *statement)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_finalize);
    // Finalizing reports success without the engine, as closing does.
    return engine ? engine(statement) : SQLITE_OK;
}

int sqlite3_clear_bindings(sqlite3_stmt *statement)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_clear_bindings);
    return engine ? engine(statement) : SQLITE_ERROR;
}

int sqlite3_bind_blob(sqlite3_stmt *statement, int index, const void *bytes, int size, void (*release)(void *))
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_bind_blob);
    return engine ? engine(statement, index, bytes, size, release) : SQLITE_ERROR;
}

int sqlite3_bind_text(sqlite3_stmt *statement, int index, const char *text, int size, void (*release)(void *))
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_bind_text);
    return engine ? engine(statement, index, text, size, release) : SQLITE_ERROR;
}

int sqlite3_bind_double(sqlite3_stmt *statement, int index, double value)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_bind_double);
    return engine ? engine(statement, index, value) : SQLITE_ERROR;
}

int sqlite3_bind_int64(sqlite3_stmt *statement, int index, sqlite3_int64 value)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_bind_int64);
    return engine ? engine(statement, index, value) : SQLITE_ERROR;
}

int sqlite3_bind_null(sqlite3_stmt *statement, int index)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_bind_null);
    return engine ? engine(statement, index) : SQLITE_ERROR;
}

int sqlite3_column_count(sqlite3_stmt *statement)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_column_count);
    return engine ? engine(statement) : 0;
}

const char *sqlite3_column_name(sqlite3_stmt *statement, int column)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_column_name);
    return engine ? engine(statement, column) : nullptr;
}

int sqlite3_column_type(sqlite3_stmt *statement, int column)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_column_type);
    // Without the engine, a column reads as NULL with no bytes, no text and no blob.
    return engine ? engine(statement, column) : SQLITE_NULL;
}

int sqlite3_column_bytes(sqlite3_stmt *statement, int column)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_column_bytes);
    return engine ? engine(statement, column) : 0;
}

const void *sqlite3_column_blob(sqlite3_stmt *statement, int column)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_column_blob);
    return engine ? engine(statement, column) : nullptr;
}

const unsigned char *sqlite3_column_text(sqlite3_stmt *statement, int column)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_column_text);
    return engine ? engine(statement, column) : nullptr;
}

double sqlite3_column_double(sqlite3_stmt *statement, int column)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_column_double);
    return engine ? engine(statement, column) : 0.0;
}

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt *statement, int column)
{
    ENGINE_FUNCTION(sqlcipherLibrary, sqlite3_column_int64);
    return engine ? engine(statement, column) : 0;
}

// The cipher and digests of the read-only road.

EVP_CIPHER *EVP_CIPHER_fetch(OSSL_LIB_CTX *context, const char *algorithm, const char *properties)
{
    // The crypto functions use their own library and flag, so a failure to load it does not affect
    // the store functions above, and the reverse is true too.
    ENGINE_FUNCTION(cryptoLibrary, EVP_CIPHER_fetch);
    return engine ? engine(context, algorithm, properties) : nullptr;
}

EVP_MD *EVP_MD_fetch(OSSL_LIB_CTX *context, const char *algorithm, const char *properties)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_MD_fetch);
    return engine ? engine(context, algorithm, properties) : nullptr;
}

EVP_CIPHER_CTX *EVP_CIPHER_CTX_new(void)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_CIPHER_CTX_new);
    return engine ? engine() : nullptr;
}

void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX *context)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_CIPHER_CTX_free);
    if (engine)
        engine(context);
}

// 0 is the failure return of these library functions, and it is what they return while the library
// is missing.
int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX *context, int padding)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_CIPHER_CTX_set_padding);
    return engine ? engine(context, padding) : 0;
}

int EVP_DecryptInit_ex2(EVP_CIPHER_CTX *context, const EVP_CIPHER *cipher, const unsigned char *key,
                        const unsigned char *iv, const OSSL_PARAM parameters[])
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_DecryptInit_ex2);
    return engine ? engine(context, cipher, key, iv, parameters) : 0;
}

int EVP_DecryptUpdate(EVP_CIPHER_CTX *context, unsigned char *out, int *outSize, const unsigned char *in, int inSize)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_DecryptUpdate);
    return engine ? engine(context, out, outSize, in, inSize) : 0;
}

EVP_MD_CTX *EVP_MD_CTX_new(void)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_MD_CTX_new);
    return engine ? engine() : nullptr;
}

void EVP_MD_CTX_free(EVP_MD_CTX *context)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_MD_CTX_free);
    if (engine)
        engine(context);
}

int EVP_MD_CTX_copy_ex(EVP_MD_CTX *out, const EVP_MD_CTX *in)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_MD_CTX_copy_ex);
    return engine ? engine(out, in) : 0;
}

int EVP_DigestInit_ex(EVP_MD_CTX *context, const EVP_MD *digest, ENGINE *implementation)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_DigestInit_ex);
    return engine ? engine(context, digest, implementation) : 0;
}

int EVP_DigestUpdate(EVP_MD_CTX *context, const void *data, size_t size)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_DigestUpdate);
    return engine ? engine(context, data, size) : 0;
}

int EVP_DigestFinal_ex(EVP_MD_CTX *context, unsigned char *digest, unsigned int *size)
{
    ENGINE_FUNCTION(cryptoLibrary, EVP_DigestFinal_ex);
    return engine ? engine(context, digest, size) : 0;
}

// Without the library the call returns 0, and key is left unwritten.
int PKCS5_PBKDF2_HMAC(const char *password, int passwordSize, const unsigned char *salt, int saltSize, int rounds,
                      const EVP_MD *digest, int keySize, unsigned char *key)
{
    ENGINE_FUNCTION(cryptoLibrary, PKCS5_PBKDF2_HMAC);
    return engine ? engine(password, passwordSize, salt, saltSize, rounds, digest, keySize, key) : 0;
}

int CRYPTO_memcmp(const void *a, const void *b, size_t size)
{
    ENGINE_FUNCTION(cryptoLibrary, CRYPTO_memcmp);
    // Without the library nothing was decrypted that could be compared.
    return engine ? engine(a, b, size) : 1;
}

void OPENSSL_cleanse(void *memory, size_t size)
{
    ENGINE_FUNCTION(cryptoLibrary, OPENSSL_cleanse);
    // Without the library the memory is still zeroed, by explicit_bzero.
    if (engine)
        engine(memory, size);
    else
        explicit_bzero(memory, size);
}

}  // extern "C"

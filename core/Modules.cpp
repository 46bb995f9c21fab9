#include "Modules.h"

#include "Globals.h"
#include "Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSet>

namespace lumi {
namespace {

QString &moduleFolder()
{
    static QString folder;
    return folder;
}

// Loads a module once per run and calls its factory. On failure the user
// learns which file is missing or damaged, once per module and run, unless
// the caller goes on quietly.
enum class Failure { Tell, Quiet };
void *Make_From_Module(const char *name, const char *factory, Failure failure = Failure::Tell)
{
    const QString path = QDir(Module_Folder()).filePath(QString::fromLatin1(name));
    // A missing file is said as such: the loader would report its last try
    // under another name.
    const bool present = QFileInfo::exists(path);
    QLibrary module(path);
    // Objects made by a module live until the program ends.
    module.setLoadHints(QLibrary::PreventUnloadHint);
    using Factory = void *(*)();
    auto make = present && module.load() ? reinterpret_cast<Factory>(module.resolve(factory)) : nullptr;
    if (void *made = make ? make() : nullptr)
        return made;
    if (failure == Failure::Quiet)
        return nullptr;
    static QSet<QString> reported;
    if (!reported.contains(path)) {
        reported.insert(path);
        QString text = Caption(320) + QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
        if (present)
            text += QLatin1Char('\n') + module.errorString();
        Message_Box(text, Default_Title(), Buttons::Ok, Icon::Exclamation);
    }
    return nullptr;
}

}  // namespace

QString Module_Folder()
{
    if (!moduleFolder().isEmpty())
        return moduleFolder();
    return QCoreApplication::applicationDirPath();
}

void Set_Module_Folder(const QString &folder)
{
    moduleFolder() = folder;
}

std::unique_ptr<SoundOutput> Make_Sound_Output()
{
    return std::unique_ptr<SoundOutput>(
        static_cast<SoundOutput *>(Make_From_Module(SoundModuleName, "lumivera_make_sound_output")));
}

std::unique_ptr<PhrasePlayer> Make_Phrase_Player()
{
    return std::unique_ptr<PhrasePlayer>(
        static_cast<PhrasePlayer *>(Make_From_Module(SoundModuleName, "lumivera_make_phrase_player", Failure::Quiet)));
}

NetworkAccess *Network_Access()
{
    // Tried once a run and folder: a missing module is not looked for again
    // at every question, and tests may point at another folder.
    static std::unique_ptr<NetworkAccess> access;
    static QString triedIn;
    static bool tried = false;
    if (!tried || triedIn != Module_Folder()) {
        tried = true;
        triedIn = Module_Folder();
        access.reset(static_cast<NetworkAccess *>(Make_From_Module(NetworkModuleName, "lumivera_make_network_access")));
    }
    return access.get();
}

}  // namespace lumi

#pragma once
// Code loaded on first use from files beside the program: the sound output
// and the network. Their libraries (Qt Multimedia, Qt Network and the sound,
// codec and Kerberos libraries they pull in) would otherwise be loaded and
// linked at every start, before the first window, although a start needs
// neither. Each module exports one factory with C linkage that makes the
// object below; the module links nothing of ours, only Qt.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace lumi {

// Made by lumivera_make_sound_output() of "lumivera-sound.so".
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // The click of the program's resources; a new click cuts the one still playing.
    virtual void Play_Click() = 0;
    // Plays a wave file that lasts durationMs and returns when it has ended
    // (or could not play).
    virtual void Play_File(const QString &path, int durationMs) = 0;
};

// Made by lumivera_make_phrase_player() of "lumivera-sound.so": the
// activities' player, which returns at once. The audio output is opened at
// the first Play, not before.
class PhrasePlayer {
public:
    virtual ~PhrasePlayer() = default;
    // Stops what is playing and starts the wave file path; nothing is heard
    // without a sound device or with a file the platform cannot play.
    virtual void Play(const QString &path) = 0;
    virtual void Stop() = 0;
};

// Made by lumivera_make_network_access() of "lumivera-network.so".
class NetworkAccess {
public:
    virtual ~NetworkAccess() = default;
    // Whether any network is up (a quick answer, no traffic).
    virtual bool Is_Online() = 0;
    // Whether the host of address answers a connection within timeLimitMs.
    virtual bool Reaches(const QString &address, int timeLimitMs) = 0;
    // The body of a successful (2xx) answer to a GET of address, ending the
    // request after timeLimitMs at the latest; nothing on any failure.
    virtual std::optional<QByteArray> Fetch(const QString &address, int timeLimitMs) = 0;
};

inline constexpr char SoundModuleName[] = "lumivera-sound.so";
inline constexpr char NetworkModuleName[] = "lumivera-network.so";

// Where the modules are looked for: the running program's own folder unless
// another was set (tests point it at the build's modules).
QString Module_Folder();
void Set_Module_Folder(const QString &folder);

// A new sound output from the sound module, or nothing when the module is
// missing or damaged. The user is told once per run; the caller stays silent.
std::unique_ptr<SoundOutput> Make_Sound_Output();
// A new phrase player from the sound module, or nothing when the module is
// missing or damaged. Nobody is told: an activity without sound still runs
// (the activities have no caption table to tell it with).
std::unique_ptr<PhrasePlayer> Make_Phrase_Player();
// The network module's access, loaded at the first call and kept for the
// run; nothing (the user told once per run) when the module is missing or
// damaged.
NetworkAccess *Network_Access();

}  // namespace lumi

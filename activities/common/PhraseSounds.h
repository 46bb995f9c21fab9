#pragma once
// The phrases' recordings, held in memory from the start (the centre deletes
// its files at its next run) and played through the centre's sound module,
// which brings Qt Multimedia. The module is loaded, and the audio output
// opened, only once the window has shown (`Open`): a phrase asked for before
// plays then. Without the module, without a sound device, or with a recording
// the platform cannot play, nothing is heard and nothing fails.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace lumi
{
class PhrasePlayer;
}

namespace lumi::activity
{

class PhraseSounds : public QObject
{
    Q_OBJECT
public:
    explicit PhraseSounds(const QList<QByteArray> &sounds, QObject *parent = nullptr);
    ~PhraseSounds() override;

    int count() const { return int(m_sounds.size()); }
    const QByteArray &bytes(int index) const { return m_sounds.at(index); }
    // A private copy of sound index for the player, written from memory on
    // first use; "" when it cannot be written.
    QString privateFile(int index);
    // Stops what is playing and plays sound index without waiting (once
    // open; until then it is the phrase played at the opening).
    void play(int index);
    void stop();
    // Loads the sound module and plays the phrase asked for so far.
    void open();
    bool isOpen() const { return m_open; }

signals:
    // Every request to play, heard or not (no sound device, a recording the
    // platform cannot play).
    void playRequested(int index);

private:
    void start(int index);

    QList<QByteArray> m_sounds;
    QStringList m_files;
    QTemporaryDir m_folder;
    std::unique_ptr<PhrasePlayer> m_player;
    bool m_open = false;
    int m_pending = -1;
};

} // namespace lumi::activity

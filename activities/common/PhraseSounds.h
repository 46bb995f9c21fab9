#pragma once
// The phrases' recordings, held in memory from the start (the centre deletes
// its files at its next run) and played through Qt Multimedia. Without a
// sound device, or with a recording the platform cannot play, nothing is
// heard and nothing fails.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

class QAudioOutput;
class QMediaPlayer;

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
    // Stops what is playing and plays sound index without waiting.
    void play(int index);
    void stop();

signals:
    // Every request to play, heard or not (no sound device, a recording the
    // platform cannot play).
    void playRequested(int index);

private:
    QList<QByteArray> m_sounds;
    QStringList m_files;
    QTemporaryDir m_folder;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
};

} // namespace lumi::activity

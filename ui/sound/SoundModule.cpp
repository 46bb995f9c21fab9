// The sound module ("lumivera-sound.so"): the click and wave files through
// Qt Multimedia. Loaded by the centre when the first sound plays, and by the
// activities once their window has shown.

#include "Modules.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

class MultimediaOutput final : public lumi::SoundOutput {
public:
    void Play_Click() override
    {
        if (!m_click) {
            m_click = std::make_unique<QSoundEffect>();
            m_click->setSource(QUrl(QStringLiteral("qrc:/sounds/click.wav")));
        }
        m_click->stop();
        m_click->play();
    }

    void Play_File(const QString &path, int durationMs) override
    {
        if (QMediaDevices::defaultAudioOutput().isNull())
            return;
        QMediaPlayer player;
        QAudioOutput output;
        player.setAudioOutput(&output);
        QEventLoop loop;
        QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                loop.quit();
        });
        QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
        // However the backend behaves, the wait ends a little after the sound.
        QTimer::singleShot(durationMs + 1500, &loop, &QEventLoop::quit);
        player.setSource(QUrl::fromLocalFile(path));
        player.play();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        player.stop();
    }

private:
    std::unique_ptr<QSoundEffect> m_click;
};

// The player and its output are made at the first phrase: opening the
// output talks to the sound server.
class MultimediaPhrasePlayer final : public lumi::PhrasePlayer {
public:
    void Play(const QString &path) override
    {
        Stop();
        if (!m_player) {
            if (QMediaDevices::defaultAudioOutput().isNull())
                return;
            m_output = std::make_unique<QAudioOutput>();
            m_player = std::make_unique<QMediaPlayer>();
            // Errors of the player are left unhandled on purpose: the phrase
            // is on screen anyway, and a recording that cannot play is no
            // reason to interrupt the student.
            m_player->setAudioOutput(m_output.get());
        }
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
    }

    void Stop() override
    {
        if (m_player)
            m_player->stop();
    }

private:
    // The output outlives the player that plays into it.
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

}  // namespace

extern "C" Q_DECL_EXPORT void *lumivera_make_phrase_player()
{
    return static_cast<lumi::PhrasePlayer *>(new MultimediaPhrasePlayer);
}

extern "C" Q_DECL_EXPORT void *lumivera_make_sound_output()
{
    return static_cast<lumi::SoundOutput *>(new MultimediaOutput);
}

// The sound module ("lumivera-sound.so"): the click and wave files through
// Qt Multimedia. Loaded by the centre when the first sound plays.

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

}  // namespace

extern "C" Q_DECL_EXPORT void *lumivera_make_sound_output()
{
    return static_cast<lumi::SoundOutput *>(new MultimediaOutput);
}

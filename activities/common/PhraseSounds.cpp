#include "PhraseSounds.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace lumi::activity
{

PhraseSounds::PhraseSounds(const QList<QByteArray> &sounds, QObject *parent)
    : QObject(parent), m_sounds(sounds), m_folder(QDir::tempPath() + QStringLiteral("/lumivera-activity-XXXXXX"))
{
    for (int i = 0; i < m_sounds.size(); ++i)
        m_files.append(QString());
}

PhraseSounds::~PhraseSounds()
{
    stop();
}

QString PhraseSounds::privateFile(int index)
{
    if (index < 0 || index >= m_sounds.size() || !m_folder.isValid())
        return QString();
    if (!m_files[index].isEmpty() && QFile::exists(m_files[index]))
        return m_files[index];
    const QString path = m_folder.filePath(QStringLiteral("phrase%1.wav").arg(index + 1));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(m_sounds[index]) != m_sounds[index].size())
        return QString();
    m_files[index] = path;
    return path;
}

void PhraseSounds::play(int index)
{
    stop();
    emit playRequested(index);
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    const QString path = privateFile(index);
    if (path.isEmpty())
        return;
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(this);
        // Errors of the player are left unhandled on purpose: the phrase is
        // on screen anyway, and a recording that cannot play is no reason
        // to interrupt the student.
        m_player->setAudioOutput(m_output);
    }
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void PhraseSounds::stop()
{
    if (m_player)
        m_player->stop();
}

} // namespace lumi::activity

/*
 * Keeps the phrases' recordings in memory and plays them on request, writing each to a private
 * temporary wave file only when it is first played. Requests made before open() are kept as a
 * single pending index, so only the latest one plays once open() creates the player.
 */
#include "PhraseSounds.h"

#include "Modules.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace lumi::activity
{

PhraseSounds::PhraseSounds(const QList<QByteArray> &sounds, QObject *parent)
    : QObject(parent), m_sounds(sounds), m_folder(QDir::tempPath() + QStringLiteral("/lumivera-activity-XXXXXX"))
{
    // One empty path slot a recording keeps m_files indexed in step with m_sounds.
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
    // A cached file that has since disappeared is written again.
    if (!m_files[index].isEmpty() && QFile::exists(m_files[index]))
        return m_files[index];
    const QString path = m_folder.filePath(QStringLiteral("phrase%1.wav").arg(index + 1));
    QFile file(path);
    // A short write counts as failure and leaves the slot empty, so the next call tries again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(m_sounds[index]) != m_sounds[index].size())
        return QString();
    m_files[index] = path;
    return path;
}

void PhraseSounds::play(int index)
{
    // stop() also clears the pending index, so a later request before opening replaces an earlier
    // one.
    stop();
    emit playRequested(index);
    if (m_open)
        start(index);
    else
        m_pending = index;
}

void PhraseSounds::stop()
{
    m_pending = -1;
    if (m_player)
        m_player->Stop();
}

void PhraseSounds::open()
{
    if (m_open)
        return;
    m_open = true;
    m_player = Make_Phrase_Player();
    if (m_pending >= 0)
        start(std::exchange(m_pending, -1));
}

void PhraseSounds::start(int index)
{
    const QString path = privateFile(index);
    if (m_player && !path.isEmpty())
        m_player->Play(path);
}

} // namespace lumi::activity

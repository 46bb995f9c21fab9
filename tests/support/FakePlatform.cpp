#include "FakePlatform.h"

#include <QCoreApplication>
#include <QFile>

namespace lumi::test {

FakePlatform::FakePlatform() : m_previous(platform())
{
    platform() = Platform{this, this, this, this, this, this, this, this};
}

FakePlatform::~FakePlatform()
{
    platform() = m_previous;
}

Answer FakePlatform::Message_Box(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    boxes.append({text, title, buttons, icon});
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return answers.isEmpty() ? Answer::No : answers.dequeue();
}

void FakePlatform::Show_Notice(const Notice &notice)
{
    notices.append(notice);
    noticeTexts.append(notice.text);
    noticeVisible = true;
}

void FakePlatform::Set_Notice_Text(const QString &text)
{
    noticeTexts.append(text);
    if (!notices.isEmpty())
        notices.last().text = text;
}

void FakePlatform::Set_Notice_Title(const QString &title)
{
    if (!notices.isEmpty())
        notices.last().title = title;
}

void FakePlatform::Play_Sound_File(const QString &path)
{
    soundFiles.append(path);
    QFile file(path);
    soundFileBytes.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

bool FakePlatform::Start_Program(const QString &program, const QStringList &arguments, const QString &tempFolder,
                                 QString *error)
{
    starts.append({program, arguments, tempFolder});
    if (!startSucceeds && error)
        *error = QStringLiteral("No such file or directory");
    return startSucceeds;
}

double FakePlatform::Rnd()
{
    if (!randomValues.isEmpty())
        return randomValues.dequeue();
    // A fixed linear congruential sequence: repeatable, spread over [0, 1).
    m_sequence = m_sequence * 1103515245u + 12345u;
    return double((m_sequence >> 8) & 0xFFFFFF) / double(0x1000000);
}

void FakePlatform::Wait_Seconds(int seconds)
{
    waits.append(seconds);
    if (closeNoticeOnWait)
        noticeVisible = false;
    QCoreApplication::processEvents();
}

}  // namespace lumi::test

// A stand-in activity for the tests: copies its hand-off file and the sound
// files it names into $FAKE_ACTIVITY_OUT, with the arguments it was given.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString out = qEnvironmentVariable("FAKE_ACTIVITY_OUT");
    if (out.isEmpty())
        return 3;
    QDir().mkpath(out);
    QFile args(out + QStringLiteral("/arguments.txt"));
    args.open(QIODevice::WriteOnly);
    args.write(QCoreApplication::arguments().mid(1).join(QLatin1Char('\n')).toUtf8());
    args.close();
    if (argc != 2)
        return 2;
    // The hand-off file is named bare: it lies in the temporary folder.
    const QString handOff = QDir::tempPath() + QLatin1Char('/') + QString::fromLocal8Bit(argv[1]);
    QFile file(handOff);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    int sound = 0;
    for (int i = 15; i + 3 < lines.size(); i += 4) {
        QString path = lines[i + 3];
        path = path.mid(1, path.size() - 2);
        QFile::copy(path, out + QStringLiteral("/sound%1.wav").arg(++sound));
    }
    QFile copy(out + QStringLiteral("/handoff.txt.part"));
    copy.open(QIODevice::WriteOnly);
    copy.write(bytes);
    copy.close();
    copy.rename(out + QStringLiteral("/handoff.txt"));
    return 0;
}

// The activities' reader of the study hand-off. The input is the hand-off
// file; three short sounds lie beside it as s1.wav to s3.wav, so phrases
// that name them are read through to the end.

#include "FuzzSupport.h"

#include "Folders.h"
#include "HandOff.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lumi;
    static const QString folder = [] {
        const QString temp = fuzz::Set_Up();
        for (int k = 1; k <= 3; ++k) {
            QFile sound(temp + QStringLiteral("s%1.wav").arg(k));
            if (sound.open(QIODevice::WriteOnly))
                sound.write(QByteArray("RIFF\x24\0\0\0WAVE", 12) + QByteArray(24 * k, char(k)));
        }
        return temp;
    }();
    static const QString path = folder + QStringLiteral("~kzr1.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    QString error;
    const std::optional<activity::HandOff> handOff = activity::Read_Hand_Off(path, &error, activity::Language::English);
    if (handOff) {
        handOff->language();
        handOff->subjectName();
    }
    return 0;
}

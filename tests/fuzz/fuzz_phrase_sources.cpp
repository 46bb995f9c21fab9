// The activities' reader of the file beside the hand-off that names each
// phrase's source. The input is that file, for a run "4242" of three phrases
// (the hand-off itself is not read).

#include "FuzzSupport.h"

#include "HandOffSources.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lumi;
    static const QString handOff = lumi::fuzz::Set_Up() + QStringLiteral("~kzr1.txt");
    QFile file(Phrase_Sources_Path(handOff));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    QString problem;
    if (const auto sources = Read_Phrase_Sources(handOff, QStringLiteral("4242"), 3, &problem)) {
        for (const PhraseSource &source : *sources)
            source.isKnown();
    }
    return 0;
}

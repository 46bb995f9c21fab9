#pragma once
// Small subject files and activity stores for the study tests.

#include "Connections.h"
#include "Globals.h"
#include "Store.h"
#include "SubjectFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>

namespace lumi::test {

// A tiny but complete PCM wave whose samples depend on seed.
inline QByteArray Tiny_Wave(int seed)
{
    QByteArray data;
    for (int i = 0; i < 64; ++i)
        data.append(char((i * (seed + 3)) & 0x7f));
    QByteArray wave("RIFF");
    auto put32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wave.append(b, 4); };
    auto put16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wave.append(b, 2); };
    put32(36 + data.size());
    wave.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(8000);
    put16(1);
    put16(8);
    wave.append("data");
    put32(data.size());
    wave.append(data);
    return wave;
}

// Writes an installed subject with phrases numbered from the given numbers.
inline QList<Phrase> Make_Subject(const QString &fileName, const QList<qint64> &numbers,
                                  const QString &code = G().ProgramCode)
{
    QList<Phrase> phrases;
    for (qint64 n : numbers) {
        Phrase p;
        p.number = n;
        p.phrase = QStringLiteral("Frase %1 de %2").arg(n).arg(fileName);
        p.translation = QStringLiteral("Phrase %1 of %2").arg(n).arg(fileName);
        p.translation2 = QStringLiteral("Second %1").arg(n);
        p.sound = Tiny_Wave(int(n) + int(fileName.size()));
        phrases << p;
    }
    Write_Subject_File(G().InstalledSubjectsDir + fileName, code, phrases);
    return phrases;
}

inline QList<Phrase> Make_Subject(const QString &fileName, int count)
{
    QList<qint64> numbers;
    for (int n = 1; n <= count; ++n)
        numbers << n;
    return Make_Subject(fileName, numbers);
}

// Dates a file's last write an hour back, as a subject installed earlier
// (the read ahead leaves files written in the last seconds to the click).
inline bool Age_File(const QString &path)
{
    timespec times[2] {};
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A picture of one colour; a ratio above 1 marks it as drawn for screens of
// that many pixels a point (its resolution, 96 dpi times the ratio).
inline QByteArray Png(const QColor &colour, const QSize &size = QSize(160, 42), int ratio = 1)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.setDotsPerMeterX(qRound(ratio * 96 / 0.0254));
    image.setDotsPerMeterY(qRound(ratio * 96 / 0.0254));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An activity configuration store with a normal and a highlighted picture
// of 160 x 42 points, drawn at ratio pixels a point.
inline void Make_Activity_Store(const QString &path, int rows = 2, int ratio = 1)
{
    store::Connection db(store::MainStoreConnection(path), store::OpenMode::Create);
    db.execute(QStringLiteral("CREATE TABLE tblImages (bEnglish BLOB, bSpanish BLOB)"));
    const QSize size(160 * ratio, 42 * ratio);
    for (int i = 0; i < rows; ++i)
        db.prepare(QStringLiteral("INSERT INTO tblImages VALUES (?, ?)"))
            .bind(1, Png(i == 0 ? Qt::blue : Qt::yellow, size, ratio))
            .bind(2, Png(i == 0 ? Qt::darkBlue : Qt::darkYellow, size, ratio))
            .run();
}

}  // namespace lumi::test

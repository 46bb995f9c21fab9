// The build's check that every caption number the program's sources use has
// a text in every language: what it finds in source, what it refuses, and
// the program's own sources against the shipped caption table.

#include "CaptionUse.h"
#include "TestFolders.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lumi;
using namespace lumi::tools;

namespace {

// Builds a path under the source tree that the build passes in as LUMIVERA_SOURCE_DIR, so the last
// test reads the program's real sources and shipped caption table.
QString Source_Dir(const char *name)
{
    return QStringLiteral(LUMIVERA_SOURCE_DIR "/") + QLatin1String(name);
}

// A caption table of n rows, all filled but those listed as empty in a column.
TextTable Table(int rows, const QList<QPair<int, int>> &empty = {})
{
    TextTable table;
    table.header = QStringList{"n", "English", "Spanish"};
    for (int n = 1; n <= rows; ++n)
        table.rows.append(QStringList{QString::number(n), QStringLiteral("Text %1").arg(n), QStringLiteral("Texto %1").arg(n)});
    // Rows are numbered from 1 in column 0, so an entry {row, column} indexes rows[row - 1], and
    // column 1 is English while column 2 is Spanish. For example, {2, 2} blanks the Spanish text
    // of caption 2. The cell gets a lone space rather than nothing, so the check must treat
    // blank-only text as missing.
    for (const auto &[row, column] : empty)
        table.rows[row - 1][column] = QStringLiteral(" ");
    return table;
}

// Outcome of one run of the tool. exitCode stays -1 when the tool times out or does not end
// normally, so a crash never passes as a chosen exit code. err keeps its standard error for the
// message checks.
struct Run {
    int exitCode = -1;
    QString err;
};
Run Run_Tool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(LUMIVERA_TEMPLATE_TOOL), arguments);
    Run run;
    // Waits up to 60000 ms. On timeout the untouched Run comes back with exitCode -1 and empty
    // err, which fails any comparison with 0 or 1.
    if (!tool.waitForFinished(60000))
        return run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

}  // namespace

class tst_CaptionUse : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a source snippet with the sorted numbers expected. Literal numbers count
    // inside Caption(...), as the first argument of a caption helper, and in constants or arrays
    // named for captions. Variables, numbers passed to other functions, and comments give nothing.
    void numbersFoundInSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("call") << "label->setText(Caption(62) + name);" << QList<int>{62};
        QTest::newRow("blanks") << "Caption( 7 )" << QList<int>{7};
        QTest::newRow("helper with more arguments") << "Show_Caption_Message(43, 10);" << QList<int>{43};
        QTest::newRow("constant") << "inline constexpr int Nothing_Caption = 55;" << QList<int>{55};
        QTest::newRow("list") << "inline constexpr int View_Captions[Progress_View_Count] = {50, 46, 10};"
                              << QList<int>{10, 46, 50};
        // Caption(1) appears twice but is expected once, so repeated uses collapse into one
        // number.
        QTest::newRow("several") << "Caption(1) + Caption(16) + Caption(1)" << QList<int>{1, 16};
        QTest::newRow("a variable") << "Caption(caption); Caption(View_Caption(view));" << QList<int>{};
        QTest::newRow("other names") << "Twips(120); Place(lblMsg, 120, 50); Captions.size() == 3" << QList<int>{};
        QTest::newRow("prose") << "// caption 62, then the name" << QList<int>{};
    }
    void numbersFoundInSource()
    {
        QFETCH(QString, source);
        QFETCH(QList<int>, numbers);
        // The found numbers come out of an unordered collection, so they are sorted before the
        // exact comparison with the ordered expected list.
        QList<int> found = Caption_Numbers_In(source).values();
        std::sort(found.begin(), found.end());
        QCOMPARE(found, numbers);
    }

    void problemsOfATable()
    {
        const QMap<int, QString> uses{{2, "a.cpp"}, {3, "b.cpp"}, {9, "c.cpp"}};
        QVERIFY(Caption_Use_Problems(Table(9), uses).isEmpty());
        // Table(8) has no row 9. The pairs blank caption 2's Spanish and caption 4's English.
        // Caption 4 is not in uses and caption 3 is whole, so exactly two problems remain, in
        // number order: caption 2, then caption 9.
        const QStringList problems = Caption_Use_Problems(Table(8, {{2, 2}, {4, 1}}), uses);
        QCOMPARE(problems.size(), 2);
        QVERIFY2(problems[0].contains(QLatin1String("caption 2 (used in a.cpp) has no Spanish text")), qPrintable(problems[0]));
        QVERIFY2(problems[1].contains(QLatin1String("caption 9 (used in c.cpp) has no row")), qPrintable(problems[1]));
    }

    void toolRefusesAUsedCaptionWithoutText()
    {
        QTemporaryDir dir;
        const QString content = dir.filePath(QStringLiteral("content"));
        const QString sources = dir.filePath(QStringLiteral("src"));
        QVERIFY(test::Write_File(sources + QStringLiteral("/ui/Window.cpp"), "setWindowTitle(Caption(2));\n"));
        // Sources of the tests are not the program's.
        QVERIFY(test::Write_File(sources + QStringLiteral("/tests/tst_x.cpp"), "Caption(4)\n"));
        // The stamp is expected only after a passing run. The refused run must leave none, and the
        // second run must create it.
        const QString stamp = dir.filePath(QStringLiteral("used.stamp"));
        const QStringList arguments{"--content", content, "--sources", sources, "--stamp", stamp};

        // Caption 2 has an empty Spanish cell and caption 4 has no text at all. Only caption 2 is
        // used by program sources, since caption 4 appears only under tests/. So the tool must
        // exit 1, naming caption 2, Spanish and Window.cpp, and never caption 4.
        QVERIFY(test::Write_File(content + QStringLiteral("/captions.tsv"),
                                 "n\tEnglish\tSpanish\n1\tOne\tUno\n2\tTwo\t\n3\tThree\tTres\n4\t\t\n"));
        Run run = Run_Tool(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("caption 2")) && run.err.contains(QLatin1String("Spanish"))
                     && run.err.contains(QLatin1String("Window.cpp")),
                 qPrintable(run.err));
        QVERIFY(!run.err.contains(QLatin1String("caption 4")));
        QVERIFY(!QFile::exists(stamp));

        // The only change is that caption 2 gains its Spanish text. Caption 4 stays empty, yet the
        // run passes because only test sources use it.
        QVERIFY(test::Write_File(content + QStringLiteral("/captions.tsv"),
                                 "n\tEnglish\tSpanish\n1\tOne\tUno\n2\tTwo\tDos\n3\tThree\tTres\n4\t\t\n"));
        run = Run_Tool(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(stamp));
    }

    void everyCaptionTheProgramUsesHasBothTexts()
    {
        const TextTable captions = Read_Text_Table(Source_Dir("content/template/captions.tsv"));
        // mid(1) drops the number column. The languages must be exactly English and Spanish, in
        // that order.
        QCOMPARE(captions.header.mid(1), (QStringList{"English", "Spanish"}));
        QStringList folders;
        for (const char *folder : {"core", "store", "subjects", "study", "users", "editor", "ui"})
            folders << Source_Dir(folder);
        const QMap<int, QString> uses = Caption_Uses(folders);
        // Our own messages among them.
        QVERIFY(uses.contains(149) && uses.contains(170) && uses.contains(55) && uses.contains(46));
        // Without the known numbers checked just above, a scan that found nothing would pass
        // vacuously here. The problems are joined by newlines so that every missing caption shows
        // in one failure.
        const QStringList problems = Caption_Use_Problems(captions, uses);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_CaptionUse)
#include "tst_caption_use.moc"

/*
 * Loads the caption table from the template store into G().Captions and builds the program's error
 * messages. Get_Captions opens the store, counts the rows, sizes the table from that count and
 * fills it from the user's language column, numbered from 1. Load_Captions_Or_End ends the program
 * only when the store cannot be opened. Template_Unusable_Text covers that one case, where no
 * caption can be read.
 */
#include "Captions.h"

#include "Connections.h"
#include "Folders.h"
#include "Globals.h"
#include "Platform.h"
#include "StartupReads.h"

#include <optional>

namespace lumi {

const QList<int> &Used_Caption_Numbers()
{
    static const QList<int> numbers = {
        1,   2,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  18,  20,  22,  23,  24,  25,  26,
        27,  28,  29,  30,  31,  32,  33,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,
        49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  84,
        88,  94,  95,  98,  99,  103, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 117, 118, 119, 123, 124,
        125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 137, 140, 142, 144, 148, 149,
        200, 201, 202, 203, 204, 230, 231, 232,
        250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270,
        271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290};
    return numbers;
}

QString Template_Store_Path()
{
    return Program_Folder() + QStringLiteral("Lumivera.tpl");
}

CaptionsResult Get_Captions(QString *openError)
{
    Globals &g = G();
    g.Captions.clear();
    const QString path = Template_Store_Path();
    // The connection is held in an optional so that a failure to open is told apart from a failure
    // while reading.
    std::optional<store::RowSource> connection;
    try {
        connection.emplace(store::MainStoreConnection(path));
    } catch (const store::StoreError &error) {
        // A failure to open shows nothing here; the caller reports it, because the captions it
        // would need are still unread.
        if (openError)
            *openError = error.message();
        return CaptionsResult::TemplateUnusable;
    }
    try {
        // Count first, so that the table is sized as the rows are numbered.
        store::Rows count = connection->query(Caption_Count_Query());
        count.next();
        const qint64 rows = count.integer(0);
        // The table has two more entries than there are rows: index 0 stays empty and the rows
        // fill 1..rows, so g.Captions[n] holds the nth row read. Example: 290 rows give a table of
        // 292.
        g.Captions = QStringList(int(rows) + 2, QString());
        store::Rows query = connection->query(Caption_Query(g.NativeLanguage));
        int counter = 0;
        // Rows past the counted number are ignored, and fewer rows leave the remaining entries
        // empty.
        while (query.next() && counter < rows)
            g.Captions[++counter] = query.text(0);
        // The store layer's messages in the user's language from now on.
        if (!Caption(280).isEmpty() && !Caption(281).isEmpty() && !Caption(290).isEmpty())
            store::Set_Store_Texts({Caption(280), Caption(281), Caption(290)});
        return CaptionsResult::Loaded;
    } catch (const store::StoreError &error) {
        // A read failure keeps the captions read so far and gives Failed.
        Show_Error_Box(QStringLiteral("Get_Captions"), error.message());
        return CaptionsResult::Failed;
    }
}

void Load_Captions_Or_End()
{
    QString error;
    // Failed and Loaded both let the start-up go on.
    if (Get_Captions(&error) != CaptionsResult::TemplateUnusable)
        return;
    Message_Box(Template_Unusable_Text(Template_Store_Path(), error), G().ProductTitle, Buttons::Ok, Icon::Critical);
    End_Program(1);
}

QString Template_Unusable_Text(const QString &path, const QString &error)
{
    // The caption table lives in the very store that failed, so this one
    // text is kept here, in both languages of the students.
    if (G().NativeLanguage == QLatin1String("Spanish"))
        return QStringLiteral("No se ha podido abrir el almacén de plantillas del programa:\n%1\n\n%2\n\n"
                              "Sin él el programa no puede iniciarse. Vuelve a instalar el programa.")
            .arg(path, error);
    return QStringLiteral("The program's template store could not be opened:\n%1\n\n%2\n\n"
                          "Without it the program cannot start. Please reinstall the program.")
        .arg(path, error);
}

QString Error_Box_Text(const QString &procedure, const QString &error)
{
    return Caption(149) + QStringLiteral("\n\n") + procedure + QStringLiteral(": ") + error;
}

void Show_Error_Box(const QString &procedure, const QString &error, const QString &title)
{
    Message_Box(Error_Box_Text(procedure, error), title, Buttons::Ok, Icon::Critical);
}

}  // namespace lumi

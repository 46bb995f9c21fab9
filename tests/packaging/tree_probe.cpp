// The main window's subject tree built as the centre builds it, for a given
// program folder and edition, printed one installed subject a line with the
// file it was read from ("title|path"). The installation check runs it as an
// unprivileged user on the installed, read-only program folder.
//   lumi_tree_probe PROGRAM_FOLDER CODE

#include "Captions.h"
#include "Folders.h"
#include "Globals.h"
#include "NodeTag.h"
#include "Settings.h"
#include "SubjectFolders.h"
#include "SubjectTree.h"
#include "frmMain.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3 || !lumi::Select_Edition(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "usage: lumi_tree_probe PROGRAM_FOLDER CODE\n");
        return 2;
    }
    Q_INIT_RESOURCE(lumivera_artwork);
    lumi::Set_Program_Folder(QString::fromLocal8Bit(argv[1]));
    lumi::Load_Store_Passwords(lumi::G().ProgramCode);
    lumi::Load_Captions_Or_End();
    lumi::Set_Paths();
    lumi::ui::frmMain main;
    main.Get_Settings();
    main.Build_Subject_Tree();
    const QTreeWidgetItem *installed = main.TreeFolders->topLevelItem(0);
    for (int i = 0; installed && i < installed->childCount(); ++i) {
        const QTreeWidgetItem *subject = installed->child(i);
        const lumi::NodeTag tag = lumi::ui::SubjectTree::Tag(subject);
        std::printf("%s|%s\n", qPrintable(subject->text(0)), qPrintable(lumi::Subject_Path(tag.fileName())));
    }
    return 0;
}

/*
 * Builds the dialog that turns a word-list file into a new subject. The widgets sit in a grid, one
 * row each for the file label, the file box with its choose button, the title label, the title
 * box, the header check box and the buttons. Choose_File fills in the path and, when the title is
 * blank, proposes one taken from the file name. OK runs Make, which keeps a notice up and the
 * dialog disabled while Make_Word_List_Subject works; a callback updates the notice with a running
 * count and processes events. Only a returned file name accepts the dialog, and that name stays in
 * madeFileName for the caller.
 */
#include "frmWordList.h"

#include "Captions.h"
#include "Globals.h"
#include "Platform.h"
#include "WordList.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lumi::ui {

frmWordList::frmWordList(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmWordList"));
    setWindowTitle(Caption(455));
    auto *grid = new QGridLayout(this);
    lblFile = new QLabel(Caption(456), this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setWordWrap(true);
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setMinimumWidth(360);
    lblFile->setBuddy(txtFile);
    btnChoose = new QPushButton(Caption(457), this);
    btnChoose->setObjectName(QStringLiteral("btnChoose"));
    // With auto-default off, Enter does not press Choose or Cancel; it goes to OK, the only
    // default button.
    btnChoose->setAutoDefault(false);
    lblTitle = new QLabel(Caption(458), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    lblTitle->setBuddy(txtTitle);
    chkHeader = new QCheckBox(Caption(459), this);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    btnCancel = new QPushButton(Caption(9), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnOK = new QPushButton(Caption(370), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);

    // Row 0 is the file label across both columns, and row 1 holds the file box and its button
    // side by side. The stretch in row 5 pushes Cancel and OK to the right edge.
    grid->addWidget(lblFile, 0, 0, 1, 2);
    grid->addWidget(txtFile, 1, 0);
    grid->addWidget(btnChoose, 1, 1);
    grid->addWidget(lblTitle, 2, 0, 1, 2);
    grid->addWidget(txtTitle, 3, 0, 1, 2);
    grid->addWidget(chkHeader, 4, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);
    grid->addLayout(buttons, 5, 0, 1, 2);
    // The tab order follows the grid from top to bottom, ending on OK.
    setTabOrder(txtFile, btnChoose);
    setTabOrder(btnChoose, txtTitle);
    setTabOrder(txtTitle, chkHeader);
    setTabOrder(chkHeader, btnCancel);
    setTabOrder(btnCancel, btnOK);

    connect(btnChoose, &QPushButton::clicked, this, &frmWordList::Choose_File);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Make())
            accept();
    });
}

void frmWordList::Choose_File()
{
    const QString path = platform().dialogs->Open_File_Name(Caption(455), Caption(460));
    // An empty path means the open dialog was cancelled, and the box keeps its earlier text.
    if (path.isEmpty())
        return;
    // On Windows, for example, C:/lists/a.csv is shown as C:\lists\a.csv.
    txtFile->setText(QDir::toNativeSeparators(path));
    // A title to start from: the file's own name.
    if (txtTitle->text().trimmed().isEmpty())
        txtTitle->setText(QFileInfo(path).completeBaseName().replace(QLatin1Char('_'), QLatin1Char(' ')));
    txtTitle->setFocus();
}

bool frmWordList::Make()
{
    MessageSeam &messages = *platform().messages;
    const QString path = txtFile->text().trimmed();
    // An empty path stops here with a message and starts no work.
    if (path.isEmpty()) {
        Message_Box(Caption(482), Caption(455), Buttons::Ok, Icon::Exclamation);
        txtFile->setFocus();
        return false;
    }
    messages.Show_Notice({Caption(455), Caption(479) + QStringLiteral("..."), 1800, 9.75});
    // The callback below processes events, so without this a second OK click could start Make
    // again while the first run is still going.
    setEnabled(false);
    const WordListSubject made = Make_Word_List_Subject(path, txtTitle->text(), chkHeader->isChecked(), espeak,
                                                        [&messages](int spoken) {
                                                            messages.Set_Notice_Text(
                                                                Caption(479) + QStringLiteral("... ")
                                                                + QString::number(spoken));
                                                            QCoreApplication::processEvents();
                                                        });
    // The dialog is enabled again and the notice closed on both outcomes, before any message is
    // shown.
    setEnabled(true);
    messages.Close_Notice();
    // An empty file name means nothing was made; the caption is followed by a blank line and then
    // one problem per line.
    if (made.fileName.isEmpty()) {
        Message_Box(Caption(461) + QStringLiteral("\n\n") + made.problems.join(QLatin1Char('\n')), Caption(455),
                    Buttons::Ok, Icon::Exclamation);
        return false;
    }
    madeFileName = made.fileName;
    return true;
}

}  // namespace lumi::ui

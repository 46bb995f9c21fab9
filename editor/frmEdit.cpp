/*
 * Builds the fixed-size dialog that corrects one phrase's three texts and stores them with
 * Save_Phrase_Edit. The constructor fills the three boxes from the tag, places every widget by
 * position, and grows the window by 600 when Subject_Changes_In_Place is false for field 0, to
 * make room for an extra notice. OK runs Save and accepts only when the phrase was stored; Save
 * keeps the returned tag and translation for the caller to read once the dialog has closed. Cancel
 * rejects and leaves them empty. paintEvent lays a solid fill and then tiles the background
 * picture over it.
 */
#include "frmEdit.h"

#include "Browse.h"
#include "FocusRing.h"
#include "Captions.h"
#include "Globals.h"
#include "SubjectFolders.h"
#include "Tiling.h"
#include "Twips.h"
#include "Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace lumi::ui {

namespace {
// Makes a white label on a transparent background, so the tiles painted in paintEvent show through
// around its text, and positions it with Place at l, t, w, h.
QLabel *Edit_Label(QWidget *parent, const QString &name, const QString &text, int l, int t, int w, int h)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    Place(label, l, t, w, h);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

// Makes a line edit positioned like the labels and filled with text.
QLineEdit *Edit_Box(QWidget *parent, const QString &name, const QString &text, int l, int t, int w, int h)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    Place(box, l, t, w, h);
    // 65 characters limit what is typed. A longer stored text is shown whole
    // (a smaller limit would cut it, and OK would then store the cut text);
    // it only takes no further characters.
    box->setMaxLength(std::max<int>(65, int(text.size())));
    box->setText(text);
    // setText leaves the cursor at the end, which would scroll a long text to its tail; moving it
    // to 0 shows the text from its start.
    box->setCursorPosition(0);
    return box;
}
}  // namespace

frmEdit::frmEdit(const NodeTag &phrase, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), tag(phrase)
{
    setObjectName(QStringLiteral("frmEdit"));
    setFixedSize(Twips(5250), Twips(3420));
    setWindowTitle(Caption(111));
    lblWarning = Edit_Label(this, QStringLiteral("lblWarning"), Caption(108), 150, 75, 4890, 690);
    lblWarning->setWordWrap(true);
    lblWarning->setFont(Named_Font(QStringLiteral("MS Sans Serif"), 8.25, true));
    lblPhrase = Edit_Label(this, QStringLiteral("lblPhrase"), Caption(109), 150, 825, 5040, 240);
    // A tag without field 2 gives an empty box instead of failing; fields 3 and 4 below are
    // handled the same way.
    txtPhrase = Edit_Box(this, QStringLiteral("txtPhrase"), phrase.field(2).value_or(QString()), 150, 1050, 4965, 315);
    txtPhrase->setStyleSheet(QStringLiteral("background: rgb(224, 224, 224);"));
    lblTranslation = Edit_Label(this, QStringLiteral("lblTranslation"), Caption(110), 150, 1500, 5040, 240);
    txtTranslation =
        Edit_Box(this, QStringLiteral("txtTranslation"), phrase.field(3).value_or(QString()), 150, 1725, 4965, 315);
    Label1 = Edit_Label(this, QStringLiteral("Label1"), Caption(394), 120, 2160, 5040, 240);
    txtTranslation2 =
        Edit_Box(this, QStringLiteral("txtTranslation2"), phrase.field(4).value_or(QString()), 120, 2385, 4965, 315);
    btnCancel = Make_Picture_Button(this, QStringLiteral("btnCancel"), Caption(9), 2550, 2925, 1200, 320);
    btnOK = Make_Picture_Button(this, QStringLiteral("btnOK"), Caption(370), 3900, 2925, 1200, 320);
    for (QPushButton *button : {btnCancel, btnOK})
        button->setFont(Named_Font(QStringLiteral("MS Sans Serif"), 8.25, true));
    // As the default button, OK is pressed by Enter in any of the three boxes.
    btnOK->setDefault(true);
    if (!Subject_Changes_In_Place(phrase.field(0).value_or(QString()))) {
        // The extra 600 fit lblOwnCopy, which starts at 3330 and is 600 high, so it ends at 3930,
        // inside the new height of 4020.
        setFixedSize(Twips(5250), Twips(3420 + 600));
        lblOwnCopy = Edit_Label(this, QStringLiteral("lblOwnCopy"), Caption(452), 150, 3330, 4965, 600);
        lblOwnCopy->setWordWrap(true);
    }
    // The labels name their boxes to a screen reader.
    lblPhrase->setBuddy(txtPhrase);
    lblTranslation->setBuddy(txtTranslation);
    Label1->setBuddy(txtTranslation2);
    Show_Focus_Ring(this);
    txtPhrase->setFocus();  // the window opens on the phrase
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // When Save fails, the dialog stays open with the texts as typed, so they can be corrected and
    // OK pressed again.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
}

bool frmEdit::Save()
{
    const PhraseEdit edit = Save_Phrase_Edit(tag, txtPhrase->text(), txtTranslation->text(), txtTranslation2->text());
    // When nothing was saved, savedTag and savedTranslation are left as they were.
    if (!edit.saved)
        return false;
    savedTag = edit.tag;
    savedTranslation = edit.translation;
    return true;
}

void frmEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The solid fill goes down first, so any area the tiles leave uncovered is still painted.
    painter.fillRect(rect(), Bgr(0x00800000));
    TileBackground(painter, size(), QStringLiteral(":/backgrounds/edit.svg"));
}

}  // namespace lumi::ui

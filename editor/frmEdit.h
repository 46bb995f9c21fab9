#pragma once
// The small window that corrects the three texts of one installed phrase.

#include "NodeTag.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumi::ui {

class frmEdit : public QDialog {
    Q_OBJECT
public:
    // Fills the boxes from the phrase's tag (fields 2, 3 and 4).
    explicit frmEdit(const NodeTag &phrase, QWidget *owner = nullptr);

    // OK: stores the non-blank boxes. True when the phrase was saved; the
    // node's new text and tag are then in savedTranslation and savedTag.
    bool Save();

    QLabel *lblWarning = nullptr;
    QLabel *lblPhrase = nullptr;
    QLineEdit *txtPhrase = nullptr;
    QLabel *lblTranslation = nullptr;
    QLineEdit *txtTranslation = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtTranslation2 = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnOK = nullptr;
    // Shown below the buttons when the subject is installed for everyone:
    // the change goes into the user's own copy of it.
    QLabel *lblOwnCopy = nullptr;

    NodeTag tag;
    NodeTag savedTag;
    QString savedTranslation;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace lumi::ui

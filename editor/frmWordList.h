#pragma once
// The small window that makes a word list into a subject: the list's file
// (typed, or chosen with the open dialog), the new subject's title, and
// whether the first row names the columns. OK makes the subject; every
// problem is told and the window stays open.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumi::ui {

class frmWordList : public QDialog {
    Q_OBJECT
public:
    explicit frmWordList(QWidget *owner = nullptr);

    // Chooses the file with the platform's open dialog.
    void Choose_File();
    // OK: makes the subject. True when it was made (madeFileName names it).
    bool Make();

    QLabel *lblFile = nullptr;
    QLineEdit *txtFile = nullptr;
    QPushButton *btnChoose = nullptr;
    QLabel *lblTitle = nullptr;
    QLineEdit *txtTitle = nullptr;
    QCheckBox *chkHeader = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnOK = nullptr;

    QString madeFileName;
    // The speech program (tests point it elsewhere).
    QString espeak = QStringLiteral("espeak-ng");
};

}  // namespace lumi::ui

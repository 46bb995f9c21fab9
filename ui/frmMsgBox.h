#pragma once
// The program's own message window: a notice while working (no button
// visible) or a message to acknowledge with its OK button.

#include "Platform.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace lumi::ui {

class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgBox(QWidget *owner = nullptr);
    // Caption, text, font size and height as the caller sets them.
    void Prepare(const Notice &notice);
    void Set_Text(const QString &text);

    QLabel *lblMsg = nullptr;
    QPushButton *btnOK = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_placed = false;
};

}  // namespace lumi::ui

#pragma once
// The splash window of the start-up with its status log (newest line on top).

#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace lumi::ui {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);
    // Fills the logo, version, slogan, legal notice and loading label; the
    // logo is drawn when the window first shows.
    void Load();
    // Shows the window when the program next handles events: the start-up
    // goes on at once, and the window is drawn while the start-up waits.
    // Closing the window before then keeps it from showing.
    void Show_Without_Waiting();
    // Shown, or asked to show and not closed since.
    bool Showing() const;
    // Replaces the whole status text.
    void Set_Status_Text(const QString &text);
    // Puts a line at the top of the status log and handles the events that
    // wait. The log is painted at most once a screen frame (LogFrameMs): a
    // line that comes within a frame of the last paint shows when the frame
    // ends.
    void Add_Status_Line(const QString &line);
    // The log was just painted (the designed wait keeps it painted): lines
    // written now are painted a frame later at the earliest.
    void Hold_Log_For_A_Frame();
    static constexpr int LogFrameMs = 16;
    QString Status_Text() const;

    QLabel *imgLogo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblCatchyWord[2] = {nullptr, nullptr};
    QLabel *lblLoading = nullptr;
    QPlainTextEdit *txtStatus = nullptr;
    QLabel *lblCopyRight = nullptr;

signals:
    void tilingFailed(const QString &error);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_showPending = false;
    bool m_tilingReported = false;
    bool m_placed = false;
    QTimer m_logFrame;
};

// The edition's logo as a pixmap of the given size in logical pixels.
QPixmap Logo_Pixmap(int logoNumber, const QSize &size, qreal ratio);

}  // namespace lumi::ui

#pragma once
// The About window, also the splash of the start-up: the program's picture,
// the version line and the author's contact lines.  It closes itself three
// seconds after it opens; a click on it stops the timer, the next click
// starts it again.
#include "store/prompt.h"
#include <QDialog>
#include <QPixmap>
#include <QTimer>

class QLabel;
class QSvgRenderer;

namespace qinvera::shell {

class Context;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    // `picture`: a picture file shown instead of the built-in one (the
    // installation's graphics/myfm1.bmp when it has one).
    explicit AboutWindow(store::Prompt &prompt, QWidget *parent = nullptr, int closeAfterMs = 3000,
                         const QString &picture = QString());
    ~AboutWindow() override;

    QTimer &timer() { return m_timer; }
    QLabel *mailLabel() const { return m_mail; }
    QLabel *webLabel() const { return m_web; }

    // Clicking the e-mail address: a new message to it, then the notice.
    void writeMail();
    // Clicking the web address.
    void openWebsite();
    // A click on the window.
    void toggleTimer();

protected:
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    store::Prompt &m_prompt;
    QTimer m_timer;
    QLabel *m_mail = nullptr;
    QLabel *m_web = nullptr;
    QSvgRenderer *m_picture = nullptr;
    QPixmap m_ownPicture;
};

// 关于...: the About window through the screen runner.
void openAbout(Context &ctx);
// showSplash: the About window as the splash; when it has closed, waits
// `afterMs` more and removes any window it left.
void showSplash(Context &ctx, int closeAfterMs = 3000, int afterMs = 3000);

}  // namespace qinvera::shell

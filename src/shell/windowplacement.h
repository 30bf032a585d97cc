#pragma once
// Where the program's windows open: each kind of window opens again where
// and as large as it was last on the same screen, and never larger than
// the screen's free area nor off it (with QT_SCALE_FACTOR a screen offers
// fewer pixels than the sizes the windows ask for).  One application-wide
// event filter does it for every top-level window; the places are kept in
// <home>/windows.ini, by window kind and screen.
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class QScreen;
class QWidget;

namespace qinvera::shell {

// `rect` moved and, where needed, shrunk so that it lies inside `area`.
QRect clampedToArea(const QRect &rect, const QRect &area);

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // The places are read from and written to `iniFile`.
    explicit WindowPlacement(const QString &iniFile, QObject *parent = nullptr);
    ~WindowPlacement() override;

    // Installs the filter on the running application.
    void install();

    // Told why the places could not be written, once until a write
    // succeeds again (the program shows it; unset, the log).
    std::function<void(const QString &reason)> onWriteFailure;

    // The key a window's place is kept under: its kind and its screen.
    static QString key(const QWidget *window, const QScreen *screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOnShow(QWidget *window);
    void remember(QWidget *window);

    QString m_iniFile;
    bool m_failureTold = false;
};

}  // namespace qinvera::shell

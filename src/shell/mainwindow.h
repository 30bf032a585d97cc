#pragma once
// The main window: titled "QinveraV1.0" while the program runs, holding the
// main menu and the background window.  Its close box runs the quit request.
#include <QMainWindow>
#include <functional>

namespace qinvera::shell {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // The quit request run by the close box (the window itself closes only
    // once `closing` is set).
    std::function<bool()> quitRequest;
    // Set once the quit is accepted: closing then goes through unasked.
    bool closing = false;

protected:
    void closeEvent(QCloseEvent *e) override;
};

}  // namespace qinvera::shell

#pragma once
// The main window: titled "QinveraV1.0" while the program runs, holding the
// main menu and the background window.  Its close box runs the quit request.
#include <QMainWindow>
#include <functional>
#include <memory>

namespace qinvera::shell {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The quit request run by the close box (the window itself closes only
    // once `closing` is set).
    std::function<bool()> quitRequest;
    // Set once the quit is accepted: closing then goes through unasked.
    bool closing = false;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // The close box also speaks while a screen blocks the window.
    std::unique_ptr<class BlockedCloseBox> m_closeBox;
};

}  // namespace qinvera::shell

#pragma once
// The help window: the HTML help pages in a browser window of their own,
// beside the screens (it is not modal).
#include <QRect>
#include <QWidget>

class QTextBrowser;

namespace qinvera::shell {

class Context;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser = nullptr;
};

// The help pages: from HELP/index.html on the search path when the home
// folder has its own, else the pages built into the program.  One window
// at a time; a second request raises it.
void openHelp(Context &ctx);
// The first page shown.
QUrl helpStartPage(const QString &home);
// Where the help window goes (its frame): where it is, unless that covers
// the main menu bar (`menuBar`, in screen coordinates); then right under
// the bar, made shorter where the free area `area` ends.
QRect helpWindowPlace(const QRect &frame, const QRect &menuBar, const QRect &area);

}  // namespace qinvera::shell

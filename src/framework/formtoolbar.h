#pragma once
// The common part of the form toolbars: a QToolBar on the form's main
// window whose position is kept in poem.ini under its caption.
#include <QToolBar>
#include <initializer_list>

class QMainWindow;

namespace qinvera::framework {

class FormToolbar : public QToolBar {
    Q_OBJECT
public:
    FormToolbar(const QString &caption, QWidget *parent = nullptr);

    // Adds the toolbar to `host` where poem.ini says (floating at top,left
    // or docked at the stored position); docks it at the top and answers
    // false when there is no value.
    bool restorePosition(QMainWindow *host, const QString &iniFile);
    // Writes the position under the caption (dock number when docked,
    // "{top},{left}" when floating) and hides the toolbar.
    // Answers why the position could not be written (empty when it was).
    QString savePosition(QMainWindow *host, const QString &iniFile);
    // Makes the toolbar float with its top-left corner at (left, top).
    void floatAt(int top, int left);
    // Hides buttons a screen does not use (a widget on a toolbar is hidden
    // through its action).
    void hideButtons(std::initializer_list<const QWidget *> buttons);
};

}  // namespace qinvera::framework

#pragma once
// emptytoolbar, the small toolbar "Toolbar1": print and exit; screens add
// their own buttons (addButton) and give cmdpreview its action themselves.
#include "framework/formtoolbar.h"
#include "framework/pictool.h"

namespace qinvera::framework {

class myform;

class emptytoolbar : public formtoolbar {
    Q_OBJECT
public:
    explicit emptytoolbar(myform *form);

    pictool *cmdpreview;
    pictool *cmdclose;

    // Adds a screen's own button before the print button (or at the end).
    QToolButton *addButton(const QString &caption, const QString &tooltip, const QIcon &icon = QIcon(),
                           bool beforePrint = false);

private:
    myform *m_form;
};

}  // namespace qinvera::framework

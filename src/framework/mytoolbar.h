#pragma once
// mytoolbar, the record toolbar "常用": record movement, new, save, cancel,
// print, search and exit, acting on the form it belongs to.  Screens hide
// the buttons they do not use.
#include "framework/formtoolbar.h"
#include "framework/pictool.h"

namespace qinvera::framework {

class myform;

class mytoolbar : public formtoolbar {
    Q_OBJECT
public:
    explicit mytoolbar(myform *form);

    pictool *cmdfirst, *cmdprior, *cmdnext, *cmdlast;
    pictool *cmdnew, *cmdsave, *cmdcancel;
    pictool *cmdpreview, *cmdsearch;
    pictool *cmdclose;

    // Toolbar refresh: "BOF" or "EOF" force that state; otherwise the
    // form's table decides.
    void refresh(const QString &condition = QString());
    // Puts the focus on the screen's first entry field.
    void mfocus();

private:
    void onFirst();
    void onPrior();
    void onNext();
    void onLast();
    void onNew();
    myform *m_form;
};

}  // namespace qinvera::framework

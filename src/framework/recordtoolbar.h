#pragma once
// RecordToolbar, the record toolbar "常用": record movement, new, save, cancel,
// print, search and exit, acting on the form it belongs to.  Screens hide
// the buttons they do not use.
#include "framework/formtoolbar.h"
#include "framework/picturetoolbutton.h"

namespace qinvera::framework {

class RecordForm;

class RecordToolbar : public FormToolbar {
    Q_OBJECT
public:
    explicit RecordToolbar(RecordForm *form);

    PictureToolButton *firstButton, *priorButton, *nextButton, *lastButton;
    PictureToolButton *newButton, *saveButton, *cancelButton;
    PictureToolButton *previewButton, *findButton;
    PictureToolButton *closeButton;

    // Toolbar refresh: "BOF" or "EOF" force that state; otherwise the
    // form's table decides.
    void refresh(const QString &condition = QString());
    // Puts the focus on the screen's first entry field.
    void focusFirstField();

private:
    void onFirst();
    void onPrior();
    void onNext();
    void onLast();
    void onNew();
    RecordForm *m_form;
};

}  // namespace qinvera::framework

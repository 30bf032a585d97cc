#pragma once
// SimpleToolbar, the small toolbar "Toolbar1": print and exit; screens add
// their own buttons (addButton) and give previewButton its action themselves.
#include "framework/formtoolbar.h"
#include "framework/picturetoolbutton.h"

namespace qinvera::framework {

class RecordForm;

class SimpleToolbar : public FormToolbar {
    Q_OBJECT
public:
    explicit SimpleToolbar(RecordForm *form);

    PictureToolButton *previewButton;
    PictureToolButton *closeButton;

    // Adds a screen's own button before the print button (or at the end).
    QToolButton *addButton(const QString &caption, const QString &tooltip, const QIcon &icon = QIcon(),
                           bool beforePrint = false);

private:
    RecordForm *m_form;
};

}  // namespace qinvera::framework

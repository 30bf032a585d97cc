#include "framework/emptytoolbar.h"

#include "framework/myform.h"

namespace qinvera::framework {

emptytoolbar::emptytoolbar(myform *form) : formtoolbar(QStringLiteral("Toolbar1"), form), m_form(form)
{
    setObjectName(QStringLiteral("Toolbar1"));
    cmdpreview = new pictool(PicKind::Print, this);
    cmdpreview->setObjectName(QStringLiteral("cmdpreview"));
    addWidget(cmdpreview);
    addSeparator();
    cmdclose = new pictool(PicKind::Exit, this);
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    addWidget(cmdclose);
    // Closes after the form's query-unload step, without asking to save.
    connect(cmdclose, &QToolButton::clicked, m_form, &QWidget::close);
}

QToolButton *emptytoolbar::addButton(const QString &caption, const QString &tooltip, const QIcon &icon,
                                     bool beforePrint)
{
    auto *b = new QToolButton(this);
    b->setText(caption);
    b->setToolTip(tooltip);
    b->setStatusTip(tooltip);
    b->setIcon(icon);
    b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    if (beforePrint) {
        QAction *first = actions().isEmpty() ? nullptr : actions().first();
        insertWidget(first, b);
    } else {
        addWidget(b);
    }
    return b;
}

}  // namespace qinvera::framework

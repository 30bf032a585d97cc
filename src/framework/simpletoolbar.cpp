#include "framework/simpletoolbar.h"

#include "framework/recordform.h"

namespace qinvera::framework {

SimpleToolbar::SimpleToolbar(RecordForm *form) : FormToolbar(QStringLiteral("Toolbar1"), form), m_form(form)
{
    setObjectName(QStringLiteral("Toolbar1"));
    previewButton = new PictureToolButton(PicKind::Print, this);
    previewButton->setObjectName(QStringLiteral("cmdpreview"));
    addWidget(previewButton);
    addSeparator();
    closeButton = new PictureToolButton(PicKind::Exit, this);
    closeButton->setObjectName(QStringLiteral("cmdclose"));
    addWidget(closeButton);
    // Closes after the form's query-unload step, without asking to save.
    connect(closeButton, &QToolButton::clicked, m_form, &QWidget::close);
}

QToolButton *SimpleToolbar::addButton(const QString &caption, const QString &tooltip, const QIcon &icon,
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

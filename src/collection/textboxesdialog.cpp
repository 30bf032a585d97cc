/*
 * Base for dialogs with labelled text boxes above a row of buttons. Everything goes into one
 * vertical layout in the order of the calls, so a subclass adds its boxes first and calls
 * addButtons last, passing the function that stores the texts.
 */
#include "collection/textboxesdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace qinvera::collection {

TextBoxesDialog::TextBoxesDialog(shell::Context &ctx, const QString &title, QSize size, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_layout(new QVBoxLayout(this))
{
    setWindowTitle(title);
    resize(size);
}

QPlainTextEdit *TextBoxesDialog::addBox(const QString &label)
{
    m_layout->addWidget(new QLabel(label, this));
    auto *box = new QPlainTextEdit(this);
    // Only the boxes stretch, so they share added height equally.
    m_layout->addWidget(box, 1);
    return box;
}

void TextBoxesDialog::addButtons(std::function<void()> confirm, QPushButton *extra)
{
    auto *row = new QHBoxLayout;
    if (extra)
        row->addWidget(extra);
    row->addStretch();
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    m_layout->addLayout(row);
    // confirm runs while the dialog is still open; it returns nothing, so accept() follows
    // whatever it did.
    connect(m_ok, &QPushButton::clicked, this, [this, confirm = std::move(confirm)] {
        confirm();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace qinvera::collection

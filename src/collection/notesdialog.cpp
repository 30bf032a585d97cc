/*
 * Edits a poem's notes as a whole: the box starts with the stored text, and 确定 hands its full
 * content to confirmNotes, so whatever is left there replaces the old notes and an emptied box
 * clears them.
 */
#include "collection/notesdialog.h"

#include <QPlainTextEdit>

#include "collection/impressionsnotes.h"
#include "shell/context.h"
#include "store/fields.h"

namespace qinvera::collection {

NotesDialog::NotesDialog(shell::Context &ctx, qint64 poemNumber, QWidget *parent)
    : TextBoxesDialog(ctx, QStringLiteral("诗词注释"), {560, 420}, parent), m_number(poemNumber)
{
    m_box = addBox(QStringLiteral("请输入注释："));
    addButtons([this] { confirmNotes(this->ctx().store(), m_number, m_box->toPlainText()); });
    if (const auto rec = poemByNumber(ctx.store(), poemNumber))
        m_box->setPlainText(rec->value(store::fields::notes).toString());
    m_box->setFocus();
}

}  // namespace qinvera::collection

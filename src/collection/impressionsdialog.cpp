/*
 * Shows a poem's stored impressions above an empty box. 确定 sends only the new box's text to
 * confirmImpressions, with the signed-in member and the date taken at the click, so a dialog left
 * open overnight gets the later day.
 */
#include "collection/impressionsdialog.h"

#include <QDate>
#include <QPlainTextEdit>

#include "collection/impressionsnotes.h"
#include "shell/context.h"
#include "store/fields.h"

namespace qinvera::collection {

ImpressionsDialog::ImpressionsDialog(shell::Context &ctx, qint64 poemNumber, QWidget *parent)
    : TextBoxesDialog(ctx, QStringLiteral("我的感想"), {560, 460}, parent), m_number(poemNumber)
{
    m_old = addBox(QStringLiteral("原来的感想："));  // for reading: edits here are not stored
    m_new = addBox(QStringLiteral("请输入新的感想："));
    addButtons([this] {
        shell::Context &c = this->ctx();
        confirmImpressions(c.store(), c.prompt(), m_number, c.state().signedInMember, QDate::currentDate(),
                           m_new->toPlainText());
    });
    // Without a poem of this number the old box stays empty, and confirming writes nothing.
    if (const auto rec = poemByNumber(ctx.store(), poemNumber))
        m_old->setPlainText(rec->value(store::fields::impressions).toString());
    m_new->setFocus();
}

}  // namespace qinvera::collection

#include "framework/recordtoolbar.h"

#include "framework/formhooks.h"
#include "framework/recordform.h"
#include "store/workarea.h"

namespace qinvera::framework {

RecordToolbar::RecordToolbar(RecordForm *form) : FormToolbar(QStringLiteral("常用"), form), m_form(form)
{
    setObjectName(QStringLiteral("mytoolbar1"));
    auto add = [this](PicKind k, const char *name) {
        auto *b = new PictureToolButton(k, this);
        b->setObjectName(QString::fromLatin1(name));
        addWidget(b);
        return b;
    };
    addSeparator();
    addSeparator();
    firstButton = add(PicKind::First, "cmdfirst");
    priorButton = add(PicKind::Prior, "cmdprior");
    nextButton = add(PicKind::Next, "cmdnext");
    lastButton = add(PicKind::Last, "cmdlast");
    addSeparator();
    newButton = add(PicKind::New, "cmdnew");
    saveButton = add(PicKind::Save, "cmdsave");
    cancelButton = add(PicKind::Cancel, "cmdcancel");
    addSeparator();
    previewButton = add(PicKind::Print, "cmdpreview");
    findButton = add(PicKind::Search, "cmdsearch");
    addSeparator();
    closeButton = add(PicKind::Exit, "cmdclose");

    connect(firstButton, &QToolButton::clicked, this, &RecordToolbar::onFirst);
    connect(priorButton, &QToolButton::clicked, this, &RecordToolbar::onPrior);
    connect(nextButton, &QToolButton::clicked, this, &RecordToolbar::onNext);
    connect(lastButton, &QToolButton::clicked, this, &RecordToolbar::onLast);
    connect(newButton, &QToolButton::clicked, this, &RecordToolbar::onNew);
    connect(saveButton, &QToolButton::clicked, m_form, &RecordForm::saveRecord);
    connect(cancelButton, &QToolButton::clicked, m_form, &RecordForm::cancelEdit);
    connect(previewButton, &QToolButton::clicked, m_form, &RecordForm::print);
    connect(findButton, &QToolButton::clicked, this,
            [this] { runHook(formHooks().findRecord, m_form->ctx(), m_form); });
    connect(closeButton, &QToolButton::clicked, this, [this] {
        if (m_form->offerToSaveChanges())
            m_form->close();
    });
    saveButton->setEnabled(false);
}

void RecordToolbar::refresh(const QString &condition)
{
    store::WorkArea *a = m_form->area();
    const bool atBof = condition == QLatin1String("BOF") || !a || a->bof();
    const bool atEof = condition == QLatin1String("EOF") || !a || a->eof();
    firstButton->setEnabled(!atBof);
    priorButton->setEnabled(!atBof);
    nextButton->setEnabled(!atEof);
    lastButton->setEnabled(!atEof);
}

void RecordToolbar::focusFirstField() { m_form->focusFirstField(); }

void RecordToolbar::onFirst()
{
    if (!m_form->offerToSaveChanges())
        return;
    m_form->first();
    refresh(QStringLiteral("BOF"));
    m_form->loadFieldsQuietly();
}

void RecordToolbar::onPrior()
{
    if (!m_form->offerToSaveChanges())
        return;
    m_form->prior();
    refresh();
    m_form->loadFieldsQuietly();
}

void RecordToolbar::onNext()
{
    if (!m_form->offerToSaveChanges())
        return;
    m_form->next();
    refresh();
    m_form->loadFieldsQuietly();
}

void RecordToolbar::onLast()
{
    if (!m_form->offerToSaveChanges())
        return;
    m_form->last();
    refresh(QStringLiteral("EOF"));
    m_form->loadFieldsQuietly();
}

void RecordToolbar::onNew()
{
    if (!m_form->allowNew)
        return;
    if (!m_form->offerToSaveChanges())
        return;
    m_form->startNewRecord();
    focusFirstField();
    refresh();
    newButton->setEnabled(false);
}

}  // namespace qinvera::framework

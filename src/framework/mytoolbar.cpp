#include "framework/mytoolbar.h"

#include "framework/formhooks.h"
#include "framework/myform.h"
#include "store/workarea.h"

namespace qinvera::framework {

mytoolbar::mytoolbar(myform *form) : formtoolbar(QStringLiteral("常用"), form), m_form(form)
{
    setObjectName(QStringLiteral("mytoolbar1"));
    auto add = [this](PicKind k, const char *name) {
        auto *b = new pictool(k, this);
        b->setObjectName(QString::fromLatin1(name));
        addWidget(b);
        return b;
    };
    addSeparator();
    addSeparator();
    cmdfirst = add(PicKind::First, "cmdfirst");
    cmdprior = add(PicKind::Prior, "cmdprior");
    cmdnext = add(PicKind::Next, "cmdnext");
    cmdlast = add(PicKind::Last, "cmdlast");
    addSeparator();
    cmdnew = add(PicKind::New, "cmdnew");
    cmdsave = add(PicKind::Save, "cmdsave");
    cmdcancel = add(PicKind::Cancel, "cmdcancel");
    addSeparator();
    cmdpreview = add(PicKind::Print, "cmdpreview");
    cmdsearch = add(PicKind::Search, "cmdsearch");
    addSeparator();
    cmdclose = add(PicKind::Exit, "cmdclose");

    connect(cmdfirst, &QToolButton::clicked, this, &mytoolbar::onFirst);
    connect(cmdprior, &QToolButton::clicked, this, &mytoolbar::onPrior);
    connect(cmdnext, &QToolButton::clicked, this, &mytoolbar::onNext);
    connect(cmdlast, &QToolButton::clicked, this, &mytoolbar::onLast);
    connect(cmdnew, &QToolButton::clicked, this, &mytoolbar::onNew);
    connect(cmdsave, &QToolButton::clicked, m_form, &myform::msave);
    connect(cmdcancel, &QToolButton::clicked, m_form, &myform::mcancel);
    connect(cmdpreview, &QToolButton::clicked, m_form, &myform::print);
    connect(cmdsearch, &QToolButton::clicked, this,
            [this] { runHook(formHooks().poemsearch, m_form->ctx(), m_form); });
    connect(cmdclose, &QToolButton::clicked, this, [this] {
        m_form->msaveno();
        m_form->close();
    });
    cmdsave->setEnabled(false);
}

void mytoolbar::refresh(const QString &condition)
{
    store::WorkArea *a = m_form->area();
    const bool atBof = condition == QLatin1String("BOF") || !a || a->bof();
    const bool atEof = condition == QLatin1String("EOF") || !a || a->eof();
    cmdfirst->setEnabled(!atBof);
    cmdprior->setEnabled(!atBof);
    cmdnext->setEnabled(!atEof);
    cmdlast->setEnabled(!atEof);
}

void mytoolbar::mfocus() { m_form->mfocus(); }

void mytoolbar::onFirst()
{
    m_form->msaveno();
    m_form->first();
    refresh(QStringLiteral("BOF"));
    m_form->runMrecord();
}

void mytoolbar::onPrior()
{
    m_form->msaveno();
    m_form->prior();
    refresh();
    m_form->runMrecord();
}

void mytoolbar::onNext()
{
    m_form->msaveno();
    m_form->next();
    refresh();
    m_form->runMrecord();
}

void mytoolbar::onLast()
{
    m_form->msaveno();
    m_form->last();
    refresh(QStringLiteral("EOF"));
    m_form->runMrecord();
}

void mytoolbar::onNew()
{
    if (!m_form->lallowadd) return;
    m_form->msaveno();
    m_form->addnew();
    mfocus();
    refresh();
    cmdnew->setEnabled(false);
}

}  // namespace qinvera::framework

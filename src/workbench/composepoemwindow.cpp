#include "workbench/composepoemwindow.h"
#include "store/fields.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "composition/lookups.h"
#include "composition/metre.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/text.h"
#include "store/workarea.h"
#include "workbench/writingbox.h"

namespace qinvera::workbench {

ComposePoemWindow::ComposePoemWindow(shell::Context &ctx, const QString &member, QWidget *parent)
    : WorkbenchWindow(ctx, Workbench::Poem, member, parent)
{
    setObjectName(QStringLiteral("poemzs"));
    setWindowTitle(QStringLiteral("我要作诗"));
    m_genre = new QComboBox(contentPage());
    m_genre->setObjectName(QStringLiteral("体裁1"));
    m_genre->addItems(poemGenres());
    m_genre->setCurrentIndex(-1);
    boxRow()->addWidget(new QLabel(store::fields::genre, contentPage()));
    boxRow()->addWidget(m_genre);

    auto *pairs = new QPushButton(QStringLiteral("查对偶字"), this);
    pairs->setObjectName(QStringLiteral("antithesis"));
    pairs->setAutoDefault(false);
    connect(pairs, &QPushButton::clicked, this, &ComposePoemWindow::antithesis);
    lookupRow()->insertWidget(lookupRow()->count() - 1, pairs);
    start();
}

PoemBoxes ComposePoemWindow::boxes() const
{
    PoemBoxes b = WorkbenchWindow::boxes();
    b.genre = m_genre->currentText();
    return b;
}

void ComposePoemWindow::recordShown()
{
    const QString genre = store::text::trimBlanks(area()->text(store::fields::genre));
    // A genre outside the fixed list is shown as stored, not lost.
    if (!genre.isEmpty() && m_genre->findText(genre) < 0)
        m_genre->addItem(genre);
    m_genre->setCurrentIndex(genre.isEmpty() ? -1 : m_genre->findText(genre));
}

void ComposePoemWindow::startNewRecord()
{
    m_genre->setCurrentIndex(-1);
    WorkbenchWindow::startNewRecord();
}

QString ComposePoemWindow::genreOrTune() const { return store::text::trimBlanks(m_genre->currentText()); }

void ComposePoemWindow::metreCheck()
{
    // The boxes, not the stored fields: unsaved edits are checked.
    ctx().prompt().show(composition::checkRegulatedVerse(ctx().store(),
                                                         store::text::trimBlanks(writingBox()->toPlainText()),
                                                         store::text::trimBlanks(m_genre->currentText())));
}

void ComposePoemWindow::antithesis()
{
    ctx().prompt().show(composition::antithesis(ctx().store(), lookupBox()->text()));
}

void openComposePoem(shell::Context &ctx, const QString &member)
{
    auto *w = new ComposePoemWindow(ctx, member, ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

}  // namespace qinvera::workbench

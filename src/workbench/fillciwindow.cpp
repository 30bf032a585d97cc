#include "workbench/fillciwindow.h"
#include "store/fields.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "composition/metre.h"
#include "composition/rhymetable.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/text.h"
#include "store/workarea.h"
#include "workbench/patternview.h"
#include "workbench/writingbox.h"

namespace qinvera::workbench {

FillCiWindow::FillCiWindow(shell::Context &ctx, const QString &member, QWidget *parent)
    : WorkbenchWindow(ctx, Workbench::Ci, member, parent)
{
    setObjectName(QStringLiteral("poemtc"));
    setWindowTitle(QStringLiteral("我要填词"));

    m_tune = new QComboBox(contentPage());
    m_tune->setObjectName(QStringLiteral("combo2"));
    m_tune->setEditable(true);
    m_tune->setInsertPolicy(QComboBox::NoInsert);
    m_tune->addItems(tuneNames(ctx.store()));
    m_tune->setCurrentIndex(-1);
    m_tune->lineEdit()->setPlaceholderText(kChooseTuneHint);
    m_tune->setMinimumWidth(150);
    // About 880 tunes: a tall list, and the typed part of a name (溪沙) finds
    // every tune that holds it.
    m_tune->setMaxVisibleItems(30);
    m_tune->completer()->setFilterMode(Qt::MatchContains);
    m_tune->completer()->setCompletionMode(QCompleter::PopupCompletion);
    boxRow()->addWidget(new QLabel(QStringLiteral("请选择词牌"), contentPage()));
    boxRow()->addWidget(m_tune);
    connect(m_tune, &QComboBox::activated, this, [this](int i) { chooseTune(m_tune->itemText(i)); });
    connect(m_tune->lineEdit(), &QLineEdit::returnPressed, this, [this] { chooseTune(m_tune->currentText()); });

    m_pattern = new QPlainTextEdit(contentPage());
    m_pattern->setObjectName(QStringLiteral("txtcp"));
    m_pattern->setReadOnly(true);
    m_pattern->setFont(alignedFont());
    m_pattern->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pattern->setFocusPolicy(Qt::NoFocus);
    m_pattern->setToolTip(QStringLiteral("所选词牌的格律"));
    keepSelectionVisible(m_pattern);
    // Under the writing box and the strip: the pattern, and the view that
    // lays the ci under it.
    auto *patternRow = new QHBoxLayout;
    patternRow->addWidget(m_pattern, 2);

    m_view = new QTextBrowser(contentPage());
    m_view->setObjectName(QStringLiteral("patternView"));
    m_view->setToolTip(QStringLiteral("按格律逐字对照：第几个字对第几个格律符号，与分行无关"));
    patternRow->addWidget(m_view, 3);
    static_cast<QVBoxLayout *>(contentPage()->layout())->insertLayout(2, patternRow, 1);
    start();
}

void FillCiWindow::showPattern(const QString &tune, const QString &pattern)
{
    m_tuneShown = tune;
    m_tune->setCurrentText(tune);
    m_pattern->setPlainText(pattern);
    draftRef().setPattern(pattern);
    updatePatternView();
}

void FillCiWindow::recordShown()
{
    // The tune of the title, when it has one; otherwise the tune shown stays.
    // A tune saved under another of its names (found through a description
    // when it was chosen) is found the same way again.
    const QString tune = tuneOfTitle(store::text::trimBlanks(area()->text(store::fields::title)));
    if (tune.isEmpty())
        return;
    const TuneChoice c = workbench::chooseTune(ctx().store(), tune);
    showPattern(tune, c.kind == TuneChoice::Unknown ? QString() : c.pattern);
}

void FillCiWindow::startNewRecord()
{
    WorkbenchWindow::startNewRecord();
    m_tuneShown.clear();
    m_tune->setCurrentIndex(-1);
    m_tune->setCurrentText(QString());
    m_pattern->clear();
    draftRef().setPattern(QString());
    updatePatternView();
    hasChanges = false;
    setSaveState(false);
}

void FillCiWindow::focusFirstField()
{
    WorkbenchWindow::focusFirstField();
    m_tune->setFocus(Qt::OtherFocusReason);
    m_pattern->clear();
}

void FillCiWindow::chooseTune(const QString &name)
{
    const TuneChoice c = workbench::chooseTune(ctx().store(), name);
    if (c.kind == TuneChoice::Unknown) {
        if (ctx().prompt().show(c.question) == store::Answer::Yes)
            m_tune->setFocus(Qt::OtherFocusReason);
        return;  // the name and the pattern box stay as they are
    }
    showPattern(store::text::trimBlanks(name), c.pattern);
    showDraft();
}

void FillCiWindow::draftUpdated(const DraftUpdate &u)
{
    const QSignalBlocker block(m_pattern);
    if (!m_pattern->toPlainText().isEmpty())
        selectRange(m_pattern, u.patternSelection.start, u.patternSelection.length);
    updatePatternView();
}

void FillCiWindow::updatePatternView()
{
    const QString pattern = m_pattern->toPlainText();
    if (pattern.isEmpty()) {
        m_view->setHtml(QStringLiteral("<p style=\"color:#777\">%1</p>").arg(kChooseTuneHint));
        return;
    }
    const QString text = writingBox()->toPlainText();
    const int cursor = store::text::charIndexOfUtf16(text, writingBox()->textCursor().position());
    m_view->setHtml(patternViewHtml(alignToPattern(composition::RhymeTable::of(ctx().store()), pattern, text, cursor)));
}

QString FillCiWindow::genreOrTune() const { return store::text::trimBlanks(m_tune->currentText()); }

QString FillCiWindow::tuneForSave() const { return m_tune->currentText(); }

void FillCiWindow::metreCheck()
{
    // The tune of the title box; a title that names no tune with a pattern
    // (a new ci's own title, before it is saved as "tune·title") is checked
    // against the tune chosen in the tune box, whose pattern is shown.
    QString tune = checkTuneOfTitle(titleBox()->text());
    const TuneChoice named = workbench::chooseTune(ctx().store(), store::text::trimBlanks(tune));
    if ((named.kind == TuneChoice::Unknown || store::text::trimBlanks(named.pattern).isEmpty()) &&
        !genreOrTune().isEmpty() && !m_pattern->toPlainText().trimmed().isEmpty())
        tune = genreOrTune();
    ctx().prompt().show(
        composition::checkCi(ctx().store(), store::text::trimBlanks(writingBox()->toPlainText()), tune));
}

void openFillCi(shell::Context &ctx, const QString &member)
{
    auto *w = new FillCiWindow(ctx, member, ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

}  // namespace qinvera::workbench

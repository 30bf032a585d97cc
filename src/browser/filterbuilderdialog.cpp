/*
 * Lets the user build a query from rows of widgets and applies it as the filter of the poem work
 * area. Each change in a row rebuilds the condition through conditionText, which the preview and
 * confirm share, so the text shown is built the same way as the one applied. A confirmed condition
 * with matches moves to the first record and can open the browser; one without matches is cleared
 * again. openConditionQuery shows the dialog and keeps the main menu disabled while a screen is
 * counted as open.
 */
#include "browser/filterbuilderdialog.h"
#include "store/fields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "browser/browserwindow.h"
#include "search/browsersession.h"
#include "search/conditionbuilder.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::browser {

FilterBuilderDialog::FilterBuilderDialog(shell::Context &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("poemfilt"));
    setWindowTitle(QStringLiteral("设定条件查询"));
    setModal(true);
    // Set to the real call here and replaceable from outside before confirm runs.
    openBrowserFn = [this](qint64 n) { openBrowser(m_ctx, n); };
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(
        new QLabel(QStringLiteral("请设定查询条件（字段、比较方式和值，多条之间以“并且”或“或者”相连）："), this));
    m_rowsLayout = new QVBoxLayout;
    lay->addLayout(m_rowsLayout);
    auto *rowButtons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("增加一行"), this);
    add->setObjectName(QStringLiteral("addRow"));
    auto *remove = new QPushButton(QStringLiteral("删除末行"), this);
    remove->setObjectName(QStringLiteral("removeRow"));
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();
    lay->addLayout(rowButtons);
    lay->addWidget(new QLabel(QStringLiteral("条件表达式："), this));
    m_preview = new QLineEdit(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setReadOnly(true);
    m_preview->setMinimumWidth(520);
    lay->addWidget(m_preview);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    lay->addWidget(buttons);
    connect(add, &QPushButton::clicked, this, &FilterBuilderDialog::addRow);
    connect(remove, &QPushButton::clicked, this, &FilterBuilderDialog::removeLastRow);
    connect(ok, &QPushButton::clicked, this, &FilterBuilderDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because addRow puts its line into m_rowsLayout and writes to m_preview, so both
    // must exist.
    addRow();
}

void FilterBuilderDialog::addRow()
{
    RowWidgets r;
    auto *line = new QHBoxLayout;
    r.join = new QComboBox(this);
    r.join->addItems({QStringLiteral("并且"), QStringLiteral("或者")});
    // The first row has nothing before it to join, so its box is hidden and stays at index 0.
    r.join->setVisible(!m_rows.isEmpty());
    r.field = new QComboBox(this);
    r.field->addItems(search::comparableFields(m_ctx.store().poem().def()));
    // findText gives -1 when the content field is not in the list; the first field is then chosen
    // instead.
    r.field->setCurrentIndex(std::max(0, r.field->findText(store::fields::content)));
    r.comparison = new QComboBox(this);
    r.comparison->addItems(search::comparisonCaptions());
    r.value = new QLineEdit(this);
    line->addWidget(r.join);
    line->addWidget(r.field);
    line->addWidget(r.comparison);
    line->addWidget(r.value, 1);
    m_rowsLayout->addLayout(line);
    connect(r.join, &QComboBox::currentIndexChanged, this, &FilterBuilderDialog::updatePreview);
    connect(r.field, &QComboBox::currentIndexChanged, this, &FilterBuilderDialog::updatePreview);
    connect(r.comparison, &QComboBox::currentIndexChanged, this, &FilterBuilderDialog::updatePreview);
    connect(r.value, &QLineEdit::textChanged, this, &FilterBuilderDialog::updatePreview);
    // The row joins the list only when its boxes are filled and connected, so filling them cannot
    // rebuild the preview from a half-made row.
    m_rows << r;
    updatePreview();
}

void FilterBuilderDialog::removeLastRow()
{
    // One row remains at all times, so the condition is never built from an empty list.
    if (m_rows.size() <= 1)
        return;
    const RowWidgets r = m_rows.takeLast();
    // m_rowsLayout holds one line per row in the order of m_rows, so its last item belongs to the
    // row just taken. Deleting a layout does not delete the widgets in it, so the four boxes are
    // deleted one by one.
    QLayoutItem *item = m_rowsLayout->takeAt(m_rowsLayout->count() - 1);
    delete r.join;
    delete r.field;
    delete r.comparison;
    delete r.value;
    delete item;
    updatePreview();
}

QString FilterBuilderDialog::conditionText(QString *error) const
{
    QList<search::ComparisonRow> rows;
    for (const RowWidgets &w : m_rows) {
        search::ComparisonRow r;
        r.orWithPrevious = w.join->currentIndex() == 1;
        r.field = w.field->currentText();
        // The list position is cast straight to the enum, so comparisonCaptions must keep the
        // order of search::Comparison.
        r.op = search::Comparison(w.comparison->currentIndex());
        r.value = w.value->text();
        rows << r;
    }
    return search::buildCondition(m_ctx.store().poem().def(), rows, error);
}

void FilterBuilderDialog::updatePreview()
{
    QString error;
    const QString c = conditionText(&error);
    // An error takes the place of the condition, so an incomplete row shows its reason while the
    // user types.
    m_preview->setText(error.isEmpty() ? c : error);
}

void FilterBuilderDialog::confirm()
{
    QString error;
    const QString cond = conditionText(&error);
    store::WorkArea &poem = m_ctx.store().poem();
    // The filter is tried only when the rows gave a condition without error. Either failure leaves
    // its text in error, and the dialog stays open with the rows as entered.
    if (!error.isEmpty() || !poem.setFilter(cond, &error)) {
        m_ctx.prompt().warning(error);
        return;
    }
    const qint64 n = poem.count();
    if (n == 0) {
        m_ctx.prompt().info(QStringLiteral("很遗憾！库中没有您所要的数据。"));
        // The filter that matched nothing is removed, so the work area is not left on an empty
        // record set.
        poem.clearFilter();
        accept();
        return;
    }
    hide();
    poem.goFirst();
    // The browser opens only when the condition text contains "poem" in upper or lower case;
    // otherwise the dialog just closes with the filter in force. accept comes after the call, so
    // finished is not emitted until the browser has been opened.
    if (cond.contains(QStringLiteral("poem"), Qt::CaseInsensitive))
        openBrowserFn(n);
    accept();
}

}  // namespace qinvera::browser

namespace qinvera::browser {

void openConditionQuery(shell::Context &ctx)
{
    auto *w = new FilterBuilderDialog(ctx, ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Counted up here and down in the finished handler, which runs for OK and cancel alike. With
    // another screen still open the count goes from 2 to 1 and the menu stays disabled; only the
    // step to 0 enables it.
    ++ctx.openScreens;
    if (ctx.setMenuEnabled)
        ctx.setMenuEnabled(false);
    QObject::connect(w, &QDialog::finished, w, [&ctx](int) {
        if (--ctx.openScreens == 0 && ctx.setMenuEnabled)
            ctx.setMenuEnabled(true);
    });
    ctx.runner().run(w);
}

}  // namespace qinvera::browser

#include "exchange/exchangeimportwindow.h"
#include "store/fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "composition/metre.h"
#include "exchange/exchangescreens.h"
#include "exchange/exchangetables.h"
#include "framework/areagrid.h"
#include "framework/boxleaving.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "store/fieldwidth.h"
#include "store/prompt.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/text.h"
#include "store/writelock.h"

namespace qinvera::exchange {

// The list's model: the mark cell toggles the deletion mark both ways.
class ExchangeGrid : public framework::AreaGrid {
public:
    ExchangeGrid(store::WorkArea &area, QObject *parent)
        : AreaGrid(area, {store::fields::title, store::fields::author}, {store::fields::title, store::fields::author},
                   true, parent),
          m_area(area)
    {}
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (index.column() != 0 || role != Qt::CheckStateRole)
            return false;
        const qint64 recno = recnoAt(index.row());
        if (!recno || !m_area.goTo(recno))
            return false;
        const bool ok = value.toInt() == Qt::Checked ? m_area.mark() : m_area.unmark();
        reset();
        return ok;
    }

private:
    store::WorkArea &m_area;
};

namespace {

QStringList listOf(store::Store &s, const QString &table, const QString &field)
{
    QStringList out{QString()};
    store::Statement st = s.db().prepare(
        QStringLiteral("SELECT DISTINCT %1 FROM main.%2 WHERE %1 <> '' ORDER BY %1").arg(field, table), nullptr, false);
    // The list offers choices: one that cannot be read offers none (the box
    // stays editable) rather than part of them.
    if (st.forEachRow([&] { out << st.text(0); }).failed())
        return {QString()};
    return out;
}

QComboBox *combo(QWidget *parent, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->addItems(items);
    return c;
}

const QStringList kEras =
    QStringLiteral("先秦,秦,汉,三国,南北朝,唐,宋,南宋,北宋,元,明,清,近代,当代").split(QLatin1Char(','));

}  // namespace

ExchangeImportWindow::ExchangeImportWindow(shell::Context &ctx, const QString &exchangeTable, QWidget *parent)
    : RecordForm(ctx, exchangeTable, ToolbarKind::Record, parent), m_table(exchangeTable)
{
    setWindowTitle(QStringLiteral("从交接数据库引入数据"));
    resize(900, 600);
    printLayout = QStringLiteral("reports\\") + m_table;
    area()->clearFilter();
    (void)area()->setOrder(QString());  // record order
    area()->goFirst();

    auto *lay = new QHBoxLayout(body());
    m_model = new ExchangeGrid(*area(), this);
    list = new QTableView(body());
    list->setModel(m_model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->hide();
    list->setColumnWidth(0, 28);
    list->setColumnWidth(1, 200);
    lay->addWidget(list, 2);

    auto *right = new QVBoxLayout;
    pages = new QTabWidget(body());
    auto *poemPage = new QWidget(pages);
    auto *form = new QFormLayout(poemPage);
    number = new QLineEdit(poemPage);
    number->setReadOnly(true);
    number->setMaximumWidth(80);
    title = new QLineEdit(poemPage);
    author = new QLineEdit(poemPage);
    era = combo(poemPage, QStringList{QString()} + kEras);
    category = combo(poemPage, listOf(ctx.store(), QStringLiteral("poemlb"), store::fields::category));
    genre = combo(poemPage, listOf(ctx.store(), QStringLiteral("poemtc"), store::fields::genre));
    // Each box holds no more than its field stores (in bytes, a Chinese
    // character counting two); text cut on its way in is said.
    for (const auto &[box, field] : {std::pair<QWidget *, QString>{title, store::fields::title},
                                     {author, store::fields::author},
                                     {era, store::fields::era},
                                     {category, store::fields::category},
                                     {genre, store::fields::genre}}) {
        const int bytes = area()->def().field(field)->width;
        framework::limitBoxWidth(box, bytes, [this, field, bytes](const QString &dropped) {
            this->ctx().prompt().warning(framework::widthCutNotice(field, bytes, dropped));
        });
    }
    content = new QPlainTextEdit(poemPage);
    form->addRow(store::fields::number, number);
    form->addRow(store::fields::title, title);
    form->addRow(store::fields::author, author);
    form->addRow(store::fields::era, era);
    form->addRow(store::fields::category, category);
    form->addRow(store::fields::genre, genre);
    form->addRow(content);
    pages->addTab(poemPage, QStringLiteral("诗词内容"));
    auto *authorPage = new QWidget(pages);
    auto *authorLay = new QVBoxLayout(authorPage);
    authorProfile = new QPlainTextEdit(authorPage);
    authorReview = new QPlainTextEdit(authorPage);
    for (QPlainTextEdit *e : {authorProfile, authorReview}) {
        e->setReadOnly(true);
        authorLay->addWidget(e);
    }
    pages->addTab(authorPage, QStringLiteral("作者信息"));
    annotation = new QPlainTextEdit(pages);
    impressions = new QPlainTextEdit(pages);
    source = new QPlainTextEdit(pages);
    pages->addTab(annotation, QStringLiteral("注释"));
    pages->addTab(impressions, store::fields::impressions);
    pages->addTab(source, store::fields::source);
    right->addWidget(pages, 1);

    showDeleted = new QCheckBox(QStringLiteral("已删记录可见(注：点击题目前的小格使变黑表示做了删除标记)"), body());
    showDeleted->setChecked(ctx.store().settings().showDeleted());
    right->addWidget(showDeleted);
    auto *buttons = new QHBoxLayout;
    checkButton = new QPushButton(QStringLiteral("格律校验"), body());
    importButton = new QPushButton(QStringLiteral("引入数据"), body());
    emptyButton = new QPushButton(QStringLiteral("清空数据"), body());
    buttons->addStretch(1);
    for (QPushButton *b : {checkButton, importButton, emptyButton})
        buttons->addWidget(b);
    right->addLayout(buttons);
    lay->addLayout(right, 3);
    watchEdits(pages);

    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ExchangeImportWindow::rowChanged);
    connect(showDeleted, &QCheckBox::toggled, this, &ExchangeImportWindow::setShowDeleted);
    connect(checkButton, &QPushButton::clicked, this, &ExchangeImportWindow::checkMetre);
    connect(importButton, &QPushButton::clicked, this, &ExchangeImportWindow::importRecords);
    connect(emptyButton, &QPushButton::clicked, this, &ExchangeImportWindow::emptyTable);
    // Ctrl+PgDn, Ctrl+PgUp, Ctrl+Home, Ctrl+End move like the toolbar.
    const struct {
        QKeySequence key;
        void (ExchangeImportWindow::*move)();
    } keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_PageDown), &ExchangeImportWindow::next},
                {QKeySequence(Qt::CTRL | Qt::Key_PageUp), &ExchangeImportWindow::prior},
                {QKeySequence(Qt::CTRL | Qt::Key_Home), &ExchangeImportWindow::first},
                {QKeySequence(Qt::CTRL | Qt::Key_End), &ExchangeImportWindow::last}};
    for (const auto &k : keys)
        connect(new QShortcut(k.key, this), &QShortcut::activated, this, k.move);
    loadFieldsQuietly();
    selectCurrent();
}

ExchangeImportWindow::~ExchangeImportWindow() = default;

void ExchangeImportWindow::loadFields()
{
    store::WorkArea &a = *area();
    const bool none = a.eof() || isNewRecord;
    auto text = [&](const char *f) { return none ? QString() : a.text(QString::fromUtf8(f)); };
    number->setText(none ? QString()
                         : QStringLiteral("%1").arg(a.number(store::fields::number), 5, 10, QLatin1Char('0')));
    title->setText(text("题目"));
    author->setText(text("作者"));
    era->setCurrentText(text("年代"));
    category->setCurrentText(text("类别"));
    genre->setCurrentText(text("体裁"));
    content->setPlainText(text("内容"));
    annotation->setPlainText(text("考证"));
    impressions->setPlainText(text("感想"));
    source->setPlainText(text("出处"));
    QString profile, review;
    if (!none && m_table == QLatin1String("poemexch")) {
        store::Statement st = ctx().store().db().prepare(
            QStringLiteral("SELECT 简介, 评述 FROM main.poet WHERE 作者编号 = ? ORDER BY rowid LIMIT 1"));
        st.bindAll({a.number(store::fields::authorNumber)});
        bool found = false;
        if (const auto read = st.readRow(found); read.failed()) {
            profile = QStringLiteral("（读不出诗人资料：%1）").arg(read.userMessage());
        } else if (found) {
            profile = st.text(0);
            review = st.text(1);
        }
    }
    authorProfile->setPlainText(profile);
    authorReview->setPlainText(review);
}

bool ExchangeImportWindow::storeFields()
{
    const QVariantMap boxes{{store::fields::title, title->text()},
                            {store::fields::author, author->text()},
                            {store::fields::era, era->currentText()},
                            {store::fields::category, category->currentText()},
                            {store::fields::genre, genre->currentText()},
                            {store::fields::content, content->toPlainText()},
                            {store::fields::notes, annotation->toPlainText()},
                            {store::fields::impressions, impressions->toPlainText()},
                            {store::fields::source, source->toPlainText()}};
    // A value wider than its field is refused, not cut short.
    if (const QString refusal = store::tooWideRefusal(area()->def(), boxes); !refusal.isEmpty()) {
        ctx().prompt().warning(refusal);
        return false;
    }
    QString error;
    if (!area()->replace(exchangeRecordValues(ctx().store(), m_table, boxes), &error)) {
        ctx().prompt().warning(error);
        return false;
    }
    return true;
}

void ExchangeImportWindow::startNewRecord()
{
    RecordForm::startNewRecord();
    loadFieldsQuietly();
    title->setFocus();
}

void ExchangeImportWindow::focusFirstField() { title->setFocus(); }

void ExchangeImportWindow::refreshView()
{
    m_model->reset();
    loadFieldsQuietly();
    selectCurrent();
}

void ExchangeImportWindow::selectCurrent()
{
    const int row = area()->eof() ? -1 : m_model->rowOf(area()->recno());
    QSignalBlocker block(list->selectionModel());
    if (row >= 0)
        list->selectRow(row);
    else
        list->clearSelection();
}

void ExchangeImportWindow::rowChanged()
{
    const qint64 recno = m_model->recnoAt(list->currentIndex().row());
    if (!recno || recno == area()->recno())
        return;
    if (!offerToSaveChanges()) {
        selectCurrent();
        return;
    }
    if (area()->goTo(recno))
        loadFieldsQuietly();
}

void ExchangeImportWindow::checkMetre()
{
    ctx().prompt().show(composition::checkRegulatedVerse(ctx().store(), store::text::trimBlanks(content->toPlainText()),
                                                         store::text::trimBlanks(genre->currentText())));
}

void ExchangeImportWindow::importRecords()
{
    if (!offerToSaveChanges())
        return;
    // Bringing the records into the library is a bulk write: one writer
    // at a time, as for every import.
    store::WriteLock lock;
    if (QString refusal; !lock.acquire(ctx().store().homeDir(), &refusal)) {
        ctx().prompt().warning(refusal);
        return;
    }
    ctx().prompt().show(messageOf(importExchange(ctx().store(), m_table)));
}

void ExchangeImportWindow::emptyTable()
{
    if (!ctx().prompt().ask(QStringLiteral("清空后交接数据库数据不可恢复，真的要这么做吗？")))
        return;
    QString error;
    if (!emptyExchange(ctx().store(), m_table, &error))
        ctx().prompt().stop(error);
    hasChanges = false;
    isNewRecord = false;
    area()->goFirst();
    refreshView();
}

void ExchangeImportWindow::setShowDeleted(bool on)
{
    ctx().store().settings().setShowDeleted(on);
    area()->goFirst();
    refreshView();
}

}  // namespace qinvera::exchange

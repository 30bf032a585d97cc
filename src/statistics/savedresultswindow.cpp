#include "statistics/savedresultswindow.h"
#include "store/fields.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/areagrid.h"
#include "framework/gridcolumns.h"
#include "framework/gridsync.h"
#include "framework/intextsearch.h"
#include "framework/printlayout.h"
#include "framework/recordfinddialog.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "store/store.h"

namespace qinvera::statistics {

namespace {
const QString kTable = QStringLiteral("tjjg");
}

void registerSavedResultLayout()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    framework::registerLayout(QStringLiteral("poemtj"), [](shell::Context &ctx) {
        store::WorkArea &t = ctx.store().area(kTable);
        if (t.eof())
            return QString();
        return QStringLiteral("<h3>用字频率统计结果：%1</h3><p>记录条数：%2　用字总数：%3　不同字数：%4</p>"
                              "<pre style=\"font-family: monospace\">%5</pre>")
            .arg(t.text(store::fields::description).toHtmlEscaped())
            .arg(t.number(store::fields::recordCount))
            .arg(t.number(store::fields::characterTotal))
            .arg(t.number(store::fields::distinctCharacters))
            .arg(t.text(store::fields::detailedResult).toHtmlEscaped());
    });
}

SavedResultsWindow::SavedResultsWindow(shell::Context &ctx, QWidget *parent)
    : RecordForm(ctx, kTable, ToolbarKind::Record, parent)
{
    setObjectName(QStringLiteral("tjjgll"));
    setWindowTitle(QStringLiteral("统计结果浏览"));
    resize(980, 640);
    registerSavedResultLayout();
    printLayout = QStringLiteral("reports\\poemtj");
    allowNew = false;

    framework::RecordToolbar *bar = recordToolbar();
    bar->hideButtons({bar->newButton, bar->saveButton, bar->cancelButton});
    disconnect(bar->findButton, &QToolButton::clicked, nullptr, nullptr);
    connect(bar->findButton, &QToolButton::clicked, this, &SavedResultsWindow::find);

    auto *lay = new QVBoxLayout(body());
    auto *split = new QSplitter(Qt::Horizontal, body());
    m_model = new framework::AreaGrid(*area(),
                                      {store::fields::description, store::fields::recordCount,
                                       store::fields::characterTotal, store::fields::distinctCharacters},
                                      {store::fields::description, store::fields::recordCount,
                                       store::fields::characterTotal, QStringLiteral("不同字数")},
                                      false, this);
    m_grid = new QTableView(split);
    m_sync = std::make_unique<framework::GridSync>(*this, m_grid, m_model);
    framework::fitColumnsToContents(m_grid);

    auto *right = new QWidget(split);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    m_detail = new QPlainTextEdit(right);
    m_detail->setObjectName(store::fields::detailedResult);
    m_detail->setReadOnly(true);
    m_detail->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), mono.family()});
    m_detail->setFont(mono);
    rl->addWidget(m_detail, 1);
    auto *sl = new QHBoxLayout;
    m_search = new QLineEdit(right);
    m_search->setObjectName(QStringLiteral("搜索"));
    m_search->setPlaceholderText(QStringLiteral("要在统计结果中查找的字"));
    auto *go = new QPushButton(QStringLiteral("文内搜索"), right);
    go->setAutoDefault(false);
    sl->addWidget(m_search, 1);
    sl->addWidget(go);
    rl->addLayout(sl);
    split->addWidget(m_grid);
    split->addWidget(right);
    split->setStretchFactor(1, 2);
    split->setSizes({420, 640});
    lay->addWidget(split, 1);

    connect(go, &QPushButton::clicked, this, &SavedResultsWindow::searchDetail);
    connect(m_search, &QLineEdit::returnPressed, this, &SavedResultsWindow::searchDetail);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SavedResultsWindow::rowChosen);
    area()->goFirst();
    refreshView();
}

SavedResultsWindow::~SavedResultsWindow() = default;

void SavedResultsWindow::rowChosen()
{
    if (m_sync->moveToPickedRow())
        loadFields();
}

void SavedResultsWindow::loadFields()
{
    store::WorkArea &t = *area();
    m_detail->setPlainText(t.eof() ? QString() : t.text(store::fields::detailedResult));
}

void SavedResultsWindow::refreshView()
{
    m_sync->selectCurrent();
    loadFields();
}

void SavedResultsWindow::searchDetail() { framework::inTextSearch(ctx().prompt(), m_detail, m_search); }

void SavedResultsWindow::find()
{
    store::WorkArea &t = *area();
    const qint64 back = t.eof() ? 0 : t.recno();
    framework::RecordFindDialog dialog(t, {{store::fields::description, store::fields::description}}, this);
    if (ctx().runner().run(&dialog) != QDialog::Accepted)
        return;
    if (!dialog.found()) {
        ctx().prompt().info(QStringLiteral("没有找到符合条件的统计结果"));
        t.returnTo(back);
    }
    recordToolbar()->refresh();
    refreshView();
}

void openSavedResults(shell::Context &ctx)
{
    SavedResultsWindow screen(ctx, ctx.mainWindow);
    ctx.runner().run(&screen);
}

}  // namespace qinvera::statistics

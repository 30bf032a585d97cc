#include "statistics/countsetupwindow.h"
#include "store/fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/twolistchooser.h"
#include "search/conditions.h"
#include "shell/context.h"
#include "statistics/countresultwindow.h"
#include "store/store.h"

namespace qinvera::statistics {

CountSetupWindow::CountSetupWindow(shell::Context &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tjsd"));
    setWindowTitle(QStringLiteral("诗词条数统计设定"));

    m_conditions = new QComboBox(this);
    m_conditions->setObjectName(store::fields::condition);
    m_conditions->setToolTip(QStringLiteral("请选择条件"));
    m_conditions->addItem(QString());
    m_conditions->addItems(search::SavedConditions(ctx.store()).descriptions());
    m_conditions->setMinimumWidth(260);

    m_chooser = new framework::TwoListChooser(this);
    QStringList items;
    for (const CountItem &i : countItems())
        items << i.caption;
    m_chooser->setChoices(items);

    auto *order = new QGroupBox(QStringLiteral("排序方向"), this);
    m_most = new QRadioButton(QStringLiteral("诗词条数从多到少"), order);
    m_fewest = new QRadioButton(QStringLiteral("诗词条数从少到多"), order);
    m_most->setChecked(true);
    auto *ol = new QVBoxLayout(order);
    ol->addWidget(m_most);
    ol->addWidget(m_fewest);
    m_byItem = new QCheckBox(QStringLiteral("按统计项目排序"), this);
    auto *go = new QPushButton(QStringLiteral("开始统计"), this);
    go->setDefault(true);
    connect(go, &QPushButton::clicked, this, &CountSetupWindow::start);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("统计条件："), this));
    top->addWidget(m_conditions, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(order);
    bottom->addWidget(m_byItem);
    bottom->addStretch();
    bottom->addWidget(go);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(new QLabel(QStringLiteral("请选择按什么统计"), this));
    lay->addWidget(m_chooser, 1);
    lay->addLayout(bottom);
    resize(560, 420);
}

CountRequest CountSetupWindow::request() const
{
    CountRequest r;
    for (const QString &caption : m_chooser->selected())
        if (const QString f = countItemField(caption); !f.isEmpty())
            r.groupFields << f;
    if (const QString d = m_conditions->currentText(); !d.trimmed().isEmpty())
        r.condition = search::SavedConditions(m_ctx.store()).conditionOf(d).value_or(QString());
    r.mostFirst = !m_fewest->isChecked();
    r.byFirstItem = m_byItem->isChecked();
    return r;
}

void CountSetupWindow::start()
{
    const CountRequest r = request();
    QString err;
    const auto result = countPoems(m_ctx.store(), r, &err);
    if (!result) {
        m_ctx.prompt().warning(QStringLiteral("无法统计：%1").arg(err));
        return;
    }
    hide();
    auto *screen = new CountResultWindow(m_ctx, m_conditions->currentText().trimmed(), r.condition, *result, this);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    m_ctx.runner().run(screen);
    show();
}

void openCountStatistics(shell::Context &ctx)
{
    const shell::MenuOffWhileOpen menuOff(ctx);
    CountSetupWindow screen(ctx, ctx.mainWindow);
    ctx.runner().run(&screen);
}

}  // namespace qinvera::statistics

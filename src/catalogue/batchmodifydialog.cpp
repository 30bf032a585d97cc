#include "catalogue/batchmodifydialog.h"
#include "catalogue/boxevents.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/choicelists.h"
#include "catalogue/editrules.h"
#include "framework/boxleaving.h"
#include "shell/context.h"
#include "store/fields.h"
#include "store/prompt.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

BatchModifyDialog::BatchModifyDialog(shell::Context &ctx, QWidget *parent)
    : RecordForm(ctx, QString(), ToolbarKind::None, parent)
{
    setObjectName(QStringLiteral("cpxg"));
    setWindowTitle(QStringLiteral("成批修改"));
    setCloseBox(true);
    resize(460, 300);
    auto *g = new QGridLayout(body());
    const auto combo = [this](const QStringList &items) {
        auto *c = new QComboBox(body());
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(items);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        return c;
    };
    m_era = combo(batchEras());
    m_author = new QLineEdit(body());
    m_genre = combo(fieldValues(ctx.store(), QStringLiteral("poemtc"), fields::genre));
    m_category = combo(fieldValues(ctx.store(), QStringLiteral("poemlb"), fields::category));
    // Each box holds no more than its field of poem; a paste that does not
    // fit is shortened with a word, never unseen.
    const store::TableDef &poem = ctx.store().poem().def();
    for (const auto &[box, field] : {std::pair<QWidget *, QString>{m_era, fields::era},
                                     {m_author, fields::author},
                                     {m_genre, fields::genre},
                                     {m_category, fields::category}}) {
        const int bytes = poem.field(field)->width;
        framework::limitBoxWidth(box, bytes, [this, field, bytes](const QString &dropped) {
            this->ctx().prompt().warning(framework::widthCutNotice(field, bytes, dropped));
        });
    }
    m_annotation = new QLineEdit(body());
    m_source = new QLineEdit(body());
    const std::tuple<const char *, const char *, QWidget *> rows[] = {
        {"年代", "修改为", m_era},      {"作者", "修改为", m_author},   {"体裁", "修改为", m_genre},
        {"类别", "修改为", m_category}, {"注释", "添加", m_annotation}, {"出处", "添加", m_source}};
    int r = 0;
    for (const auto &[label, verb, w] : rows) {
        g->addWidget(new QLabel(QString::fromUtf8(label), body()), r, 0);
        g->addWidget(new QLabel(QString::fromUtf8(verb), body()), r, 1);
        g->addWidget(w, r, 2);
        ++r;
    }
    g->setColumnStretch(2, 1);
    m_confirm = new QPushButton(QStringLiteral("确认修改"), body());
    m_confirm->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    g->addLayout(buttons, r, 0, 1, 3);
    connect(m_confirm, &QPushButton::clicked, this, &BatchModifyDialog::confirm);
}

void BatchModifyDialog::confirm()
{
    BatchChanges c;
    c.era = m_era->currentText();
    c.author = m_author->text();
    c.genre = m_genre->currentText();
    c.category = m_category->currentText();
    c.annotation = m_annotation->text();
    c.source = m_source->text();
    QString error;
    if (batchModify(ctx().store(), ctx().state().signedInMember, c, &error) < 0) {
        // Nothing was changed: the dialog stays open with what was typed.
        ctx().prompt().warning(error);
        return;
    }
    ctx().prompt().waitNotice(kBatchDone);
    close();
}

void openBatchModify(shell::Context &ctx)
{
    // Over the favourites screen it is opened from.
    QWidget *over = QApplication::activeModalWidget();
    auto *w = new BatchModifyDialog(ctx, over ? over : ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

}  // namespace qinvera::catalogue

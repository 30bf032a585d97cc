#include "pinyin/pinyincompanionwindow.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "pinyin/pinyinentry.h"
#include "shell/context.h"
#include "store/prompt.h"

namespace qinvera::pinyin {

PinyinCompanionWindow::PinyinCompanionWindow(shell::Context &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("拼音注释录入"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(360, 300);
    auto *form = new QFormLayout(this);
    m_hz = new QLineEdit(this);
    m_hz->setMaxLength(15);
    m_py = new QLineEdit(this);
    m_dyz = new QLineEdit(this);
    m_zs = new QPlainTextEdit(this);
    form->addRow(QStringLiteral("汉字"), m_hz);
    form->addRow(QStringLiteral("拼音"), m_py);
    form->addRow(QStringLiteral("多音"), m_dyz);
    form->addRow(QStringLiteral("【注释】"), m_zs);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_ok = new QPushButton(QStringLiteral("确认"), this);
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    row->addWidget(m_ok);
    row->addWidget(m_exit);
    form->addRow(row);
    m_hz->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &PinyinCompanionWindow::confirm);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::hide);
}

void PinyinCompanionWindow::showFor(const QString &character)
{
    PinyinBoxes b;
    if (!pinyinRecord(m_ctx.store(), character, &b))
        b = {character, QString(), QString(), QString()};
    m_hz->setText(b.hz);
    m_py->setText(b.py);
    m_dyz->setText(b.dyz);
    m_zs->setPlainText(b.zs);
    show();
    raise();
}

void PinyinCompanionWindow::loadCharacter()
{
    PinyinBoxes b;
    if (!pinyinRecord(m_ctx.store(), m_hz->text(), &b))
        return;
    m_py->setText(b.py);
    m_dyz->setText(b.dyz);
    m_zs->setPlainText(b.zs);
}

void PinyinCompanionWindow::confirm()
{
    QString error;
    if (!savePinyin(m_ctx.store(), {m_hz->text(), m_py->text(), m_dyz->text(), m_zs->toPlainText()}, &error)) {
        m_ctx.prompt().warning(error);
        return;
    }
    hide();
}

bool PinyinCompanionWindow::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_hz && e->type() == QEvent::MouseButtonPress)
        loadCharacter();
    return QDialog::eventFilter(o, e);
}

}  // namespace qinvera::pinyin

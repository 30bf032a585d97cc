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
    m_characterBox = new QLineEdit(this);
    m_characterBox->setMaxLength(15);
    m_pinyinBox = new QLineEdit(this);
    m_otherReadingsBox = new QLineEdit(this);
    m_notesBox = new QPlainTextEdit(this);
    form->addRow(QStringLiteral("汉字"), m_characterBox);
    form->addRow(QStringLiteral("拼音"), m_pinyinBox);
    form->addRow(QStringLiteral("多音"), m_otherReadingsBox);
    form->addRow(QStringLiteral("【注释】"), m_notesBox);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_ok = new QPushButton(QStringLiteral("确认"), this);
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    row->addWidget(m_ok);
    row->addWidget(m_exit);
    form->addRow(row);
    m_characterBox->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &PinyinCompanionWindow::confirm);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::hide);
}

void PinyinCompanionWindow::showFor(const QString &character)
{
    PinyinBoxes b;
    if (!pinyinRecord(m_ctx.store(), character, &b))
        b = {character, QString(), QString(), QString()};
    m_characterBox->setText(b.character);
    m_pinyinBox->setText(b.pinyin);
    m_otherReadingsBox->setText(b.otherReadings);
    m_notesBox->setPlainText(b.notes);
    show();
    raise();
}

void PinyinCompanionWindow::loadCharacter()
{
    PinyinBoxes b;
    if (!pinyinRecord(m_ctx.store(), m_characterBox->text(), &b))
        return;
    m_pinyinBox->setText(b.pinyin);
    m_otherReadingsBox->setText(b.otherReadings);
    m_notesBox->setPlainText(b.notes);
}

void PinyinCompanionWindow::confirm()
{
    QString error;
    if (!savePinyin(
            m_ctx.store(),
            {m_characterBox->text(), m_pinyinBox->text(), m_otherReadingsBox->text(), m_notesBox->toPlainText()},
            &error)) {
        m_ctx.prompt().warning(error);
        return;
    }
    hide();
}

bool PinyinCompanionWindow::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_characterBox && e->type() == QEvent::MouseButtonPress)
        loadCharacter();
    return QDialog::eventFilter(o, e);
}

}  // namespace qinvera::pinyin

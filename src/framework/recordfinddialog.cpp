#include "framework/recordfinddialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "store/condition.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::framework {

RecordFindDialog::RecordFindDialog(store::WorkArea &area, QList<std::pair<QString, QString>> fields, QWidget *parent)
    : QDialog(parent), m_area(area), m_fields(std::move(fields))
{
    setWindowTitle(QStringLiteral("查找"));
    auto *form = new QFormLayout(this);
    m_field = new QComboBox(this);
    for (const auto &f : m_fields)
        m_field->addItem(f.first);
    m_text = new QLineEdit(this);
    form->addRow(QStringLiteral("字段："), m_field);
    form->addRow(QStringLiteral("包含："), m_text);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        search();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool RecordFindDialog::search()
{
    const QString t = store::text::trimBlanks(m_text->text());
    const int i = m_field->currentIndex();
    if (t.isEmpty() || i < 0 || i >= m_fields.size())
        return m_found = false;
    m_found = m_area.locate(store::conditionLiteral(t) + QLatin1Char('$') + m_fields[i].second);
    return m_found;
}

}  // namespace qinvera::framework

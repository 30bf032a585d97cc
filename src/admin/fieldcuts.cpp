#include "admin/fieldcuts.h"

#include "store/schema.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::admin {

QString FieldCuts::cut(const QString &table, const QString &field, const QString &value)
{
    const store::FieldDef &f = *store::schema::find(table)->field(field);
    const QString stored = store::WorkArea::normalize(f, value).toString();
    if (stored != store::text::rtrimBlanks(store::text::normalizeLineBreaks(value)))
        ++m_counts[table + QLatin1Char('.') + field];
    return stored;
}

void FieldCuts::add(const FieldCuts &other)
{
    for (auto it = other.m_counts.cbegin(); it != other.m_counts.cend(); ++it)
        m_counts[it.key()] += it.value();
}

qint64 FieldCuts::total() const
{
    qint64 n = 0;
    for (const qint64 c : m_counts)
        n += c;
    return n;
}

QString FieldCuts::summary() const
{
    if (m_counts.isEmpty())
        return QString();
    QStringList parts;
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return QStringLiteral("超出字段宽度而截断 %1 个值：%2").arg(total()).arg(parts.join(QChar(u'、')));
}

}  // namespace qinvera::admin

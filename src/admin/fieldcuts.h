#pragma once
// Values shortened to their field's width on the way into the library,
// counted per field, so that the bulk writers (seed, import-corpus) say
// what they had to cut instead of cutting unseen.
#include <QMap>
#include <QString>
#include <QStringList>

namespace qinvera::admin {

class FieldCuts {
public:
    // The value as the field stores it (trailing blanks dropped, cut to the
    // width without splitting a character); counted when it lost more than
    // trailing blanks.
    QString cut(const QString &table, const QString &field, const QString &value);
    void count(const QString &tableField, qint64 n = 1) { m_counts[tableField] += n; }
    void add(const FieldCuts &other);
    qint64 total() const;
    qint64 of(const QString &tableField) const { return m_counts.value(tableField); }
    // "超出字段宽度而截断 3 个值：poem.题目 2、poet.作者 1"; empty when none.
    QString summary() const;

private:
    QMap<QString, qint64> m_counts;  // "table.field" → values cut
};

}  // namespace qinvera::admin

/*
 * Turns rows of field, comparison and value into one condition text. buildCondition hands each row
 * it keeps to comparisonText, which looks the field up in the table definition and writes the
 * value to suit the field's kind. An empty result means either no condition or a failure; *error
 * is written only on failure, so a caller passes in an empty string and tests that.
 */
#include "search/conditionbuilder.h"

#include <QLocale>

#include "store/condition.h"
#include "store/schema.h"
#include "store/text.h"

namespace qinvera::search {

QStringList comparisonCaptions()
{
    // SearchDialog casts a caption's index straight to Comparison, so reordering this list without
    // the enum would run another comparison.
    return {QStringLiteral("包含"),       QStringLiteral("不包含"), QStringLiteral("等于"),
            QStringLiteral("完全等于"),   QStringLiteral("不等于"), QStringLiteral("小于"),
            QStringLiteral("小于或等于"), QStringLiteral("大于"),   QStringLiteral("大于或等于")};
}

QStringList comparableFields(const store::TableDef &table)
{
    QStringList out;
    for (const store::FieldDef &f : table.fields)
        out << f.name;
    return out;
}

namespace {
QString opText(Comparison c)
{
    switch (c) {
    case Comparison::Equal:
        return QStringLiteral("=");
    case Comparison::ExactEqual:
        return QStringLiteral("==");
    case Comparison::NotEqual:
        return QStringLiteral("<>");
    case Comparison::Less:
        return QStringLiteral("<");
    case Comparison::LessEqual:
        return QStringLiteral("<=");
    case Comparison::Greater:
        return QStringLiteral(">");
    case Comparison::GreaterEqual:
        return QStringLiteral(">=");
    default:
        return QStringLiteral("$");
    }
}

QString tableName(const store::TableDef &t)
{
    // Only the first letter is raised, poem to Poem; highlightTerm looks for "Poem." in exactly
    // this spelling.
    QString n = t.name;
    if (!n.isEmpty())
        n[0] = n[0].toUpper();
    return n;
}
}  // namespace

QString comparisonText(const store::TableDef &table, const ComparisonRow &row, QString *error)
{
    const store::FieldDef *f = table.field(row.field);
    if (!f) {
        if (error)
            *error = QStringLiteral("没有字段：%1").arg(row.field);
        return QString();
    }
    const QString field = tableName(table) + QLatin1Char('.') + f->name;
    const bool containment = row.op == Comparison::Contains || row.op == Comparison::NotContains;
    if (f->isText()) {
        const QString lit = store::conditionLiteral(store::text::trimBlanks(row.value));
        if (containment) {
            const QString t = lit + QLatin1Char('$') + field;
            return row.op == Comparison::NotContains ? QStringLiteral(".NOT.(%1)").arg(t) : t;
        }
        return field + opText(row.op) + lit;
    }
    if (containment) {
        if (error)
            *error = QStringLiteral("字段%1不是文字，不能用“包含”").arg(f->name);
        return QString();
    }
    QString v = row.value.trimmed();
    bool ok = false;
    // The C format goes first, so 2.5 reads alike under every user setting; the user's own format
    // is tried only when that fails.
    double d = QLocale::c().toDouble(v, &ok);
    if (!ok)
        d = QLocale().toDouble(v, &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("字段%1要求输入数字").arg(f->name);
        return QString();
    }
    if (f->kind == store::FieldKind::Logical)
        return field + opText(row.op) + (d != 0 ? QStringLiteral(".T.") : QStringLiteral(".F."));
    return field + opText(row.op) + QLocale::c().toString(d, 'g', 15);
}

QString buildCondition(const store::TableDef &table, const QList<ComparisonRow> &rows, QString *error)
{
    QString out;
    for (const ComparisonRow &r : rows) {
        // A blank number is not skipped: comparisonText refuses it. An unknown field also goes on,
        // to be reported there.
        const store::FieldDef *f = table.field(r.field);
        if (f && f->isText() && store::text::trimBlanks(r.value).isEmpty())
            continue;
        const QString t = comparisonText(table, r, error);
        if (t.isEmpty())
            return QString();
        // The joiner comes from the row being added, so after skipped rows it links to the last
        // row written; the first written row's flag has no effect.
        if (!out.isEmpty())
            out += r.orWithPrevious ? QStringLiteral(".OR.") : QStringLiteral(".AND.");
        out += t;
    }
    return out;
}

}  // namespace qinvera::search

#include "store/poemxt.h"

#include "store/store.h"

namespace qinvera::store {

QVariantMap Poemxt::defaults()
{
    return {
        {QStringLiteral("使用者"), QString()},
        {QStringLiteral("自动登录"), false},
        {QStringLiteral("初始"), QStringLiteral("浏览")},
        {QStringLiteral("打印注释"), true},
        {QStringLiteral("打印感想"), true},
        {QStringLiteral("打印出处"), true},
        {QStringLiteral("对齐方式"), 1},
        {QStringLiteral("打印方式"), 1},
        {QStringLiteral("图象"), QString()},
        {QStringLiteral("声音"), QString()},
        {QStringLiteral("声音开关"), false},
        {QStringLiteral("字体"), QStringLiteral("宋体,11,")},
        {QStringLiteral("颜色"), 0},
        {QStringLiteral("字体可伸缩"), false},
        {QStringLiteral("翻页延时数"), 5},
        {QStringLiteral("恢复浏览条件"), true},
        {QStringLiteral("当前浏览条件"), QString()},
        {QStringLiteral("当前浏览编号"), 0},
        {QStringLiteral("当前库"), QString()},
        {QStringLiteral("当前定位条件"), QString()},
    };
}

qint64 Poemxt::firstRecno()
{
    return m_store.db().scalar(QStringLiteral("SELECT min(rowid) FROM main.poemxt")).toLongLong();
}

bool Poemxt::ensure(QString *error)
{
    if (firstRecno() > 0)
        return true;
    WorkArea &wa = m_store.area(QStringLiteral("poemxt"));
    return wa.append(defaults(), error) > 0;
}

QVariant Poemxt::get(const QString &field)
{
    const TableDef *def = schema::find(QStringLiteral("poemxt"));
    const FieldDef *f = def->field(field);
    if (!f)
        return QVariant();
    const qint64 r = firstRecno();
    if (r <= 0)
        return defaults().value(f->name);
    const QVariant v =
        m_store.db().scalar(QStringLiteral("SELECT %1 FROM main.poemxt WHERE rowid = ?").arg(quoteIdent(f->name)), {r});
    switch (f->kind) {
    case FieldKind::Logical:
        return v.toLongLong() != 0;
    case FieldKind::Number:
        return v.toLongLong();
    default:
        return v.toString();
    }
}

bool Poemxt::set(const QVariantMap &values, QString *error)
{
    if (!ensure(error))
        return false;
    const TableDef *def = schema::find(QStringLiteral("poemxt"));
    QStringList sets;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const FieldDef *f = def->field(it.key());
        if (!f) {
            if (error)
                *error = QStringLiteral("设置中没有“%1”一项").arg(it.key());
            return false;
        }
        sets << quoteIdent(f->name) + QStringLiteral(" = ?");
        params << WorkArea::normalize(*f, it.value());
    }
    params << firstRecno();
    const bool ok = m_store.db().run(
        QStringLiteral("UPDATE main.poemxt SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))), params,
        error);
    if (ok && m_store.hasArea(QStringLiteral("poemxt")))
        m_store.area(QStringLiteral("poemxt")).refresh();
    return ok;
}

}  // namespace qinvera::store

#include "store/schema.h"

#include "store/database.h"

namespace qinvera::store {

namespace {

FieldDef C(const QString &n, int w) { return FieldDef{n, FieldKind::Char, w, 0, false}; }
FieldDef N(const QString &n, int w, int d = 0) { return FieldDef{n, FieldKind::Number, w, d, false}; }
FieldDef AUTO(const QString &n, int w) { return FieldDef{n, FieldKind::Number, w, 0, true}; }
FieldDef M(const QString &n) { return FieldDef{n, FieldKind::Memo, 0, 0, false}; }
FieldDef L(const QString &n) { return FieldDef{n, FieldKind::Logical, 1, 0, false}; }
FieldDef T(const QString &n) { return FieldDef{n, FieldKind::DateTime, 8, 0, false}; }
TagDef tag(const QString &n, QStringList f, bool desc = false, bool unique = false, const QString &file = {})
{
    return TagDef{n, std::move(f), desc, unique, file};
}

QList<FieldDef> poemFields()
{
    return {AUTO(QStringLiteral("编号"), 6), C(QStringLiteral("题目"), 40),    C(QStringLiteral("作者"), 8),
            C(QStringLiteral("年代"), 4),    C(QStringLiteral("类别"), 10),    C(QStringLiteral("体裁"), 10),
            M(QStringLiteral("内容")),       M(QStringLiteral("考证")),        M(QStringLiteral("感想")),
            M(QStringLiteral("出处")),       N(QStringLiteral("作者编号"), 6), C(QStringLiteral("第一句"), 120)};
}

QList<FieldDef> userpoemFields()
{
    return {AUTO(QStringLiteral("编号"), 6),  C(QStringLiteral("题目"), 40), C(QStringLiteral("作者"), 8),
            N(QStringLiteral("作者编号"), 6), C(QStringLiteral("年代"), 4),  C(QStringLiteral("类别"), 10),
            C(QStringLiteral("体裁"), 10),    M(QStringLiteral("内容")),     M(QStringLiteral("考证")),
            M(QStringLiteral("感想")),        M(QStringLiteral("出处")),     C(QStringLiteral("第一句"), 120)};
}

QList<TableDef> build()
{
    QList<TableDef> ts;
    const QString cdx = QStringLiteral("poemcdx");

    TableDef poem{QStringLiteral("poem"), poemFields(), {}};
    poem.tags = {tag(QStringLiteral("作者"), {QStringLiteral("作者")}, false, false, cdx),
                 tag(QStringLiteral("作者编号"), {QStringLiteral("作者编号")}, false, false, cdx),
                 tag(QStringLiteral("类别"), {QStringLiteral("类别")}, false, false, cdx),
                 tag(QStringLiteral("题目"), {QStringLiteral("题目")}, false, false, cdx),
                 tag(QStringLiteral("第一句"), {QStringLiteral("第一句")}, false, false, cdx),
                 tag(QStringLiteral("体裁"), {QStringLiteral("体裁")}, false, false, cdx),
                 tag(QStringLiteral("编号"), {QStringLiteral("编号")}, false, true, cdx),
                 tag(QStringLiteral("作者题目"), {QStringLiteral("作者"), QStringLiteral("题目")}, false, false, cdx),
                 tag(QStringLiteral("年代"), {QStringLiteral("年代")}, false, false, cdx)};
    ts << poem;

    TableDef poet{QStringLiteral("poet"),
                  {AUTO(QStringLiteral("作者编号"), 6), C(QStringLiteral("作者"), 8), C(QStringLiteral("年代"), 4),
                   M(QStringLiteral("简介")), M(QStringLiteral("评述")), C(QStringLiteral("拼音码"), 8)},
                  {tag(QStringLiteral("作者"), {QStringLiteral("作者")}),
                   tag(QStringLiteral("作者编号"), {QStringLiteral("作者编号")}),
                   tag(QStringLiteral("拼音码"), {QStringLiteral("拼音码")}),
                   tag(QStringLiteral("年代"), {QStringLiteral("年代")})}};
    ts << poet;

    TableDef poemuser{QStringLiteral("poemuser"),
                      {AUTO(QStringLiteral("作者编号"), 6), C(QStringLiteral("姓名"), 8), C(QStringLiteral("网址"), 60),
                       C(QStringLiteral("email"), 60), M(QStringLiteral("地址")), M(QStringLiteral("简介")),
                       C(QStringLiteral("拼音码"), 8), N(QStringLiteral("积分"), 8), N(QStringLiteral("作者积分"), 8),
                       N(QStringLiteral("标题积分"), 8), N(QStringLiteral("填空积分"), 8),
                       N(QStringLiteral("总答题数"), 8), N(QStringLiteral("出错次数"), 8)},
                      {tag(QStringLiteral("姓名"), {QStringLiteral("姓名")}),
                       tag(QStringLiteral("jf"), {QStringLiteral("积分")}, true)}};
    ts << poemuser;

    TableDef userpoem{QStringLiteral("userpoem"),
                      userpoemFields(),
                      {tag(QStringLiteral("作者题目"), {QStringLiteral("作者"), QStringLiteral("题目")}, false, false,
                           QStringLiteral("upoemcdx")),
                       tag(QStringLiteral("编号"), {QStringLiteral("编号")}, false, true)}};
    ts << userpoem;

    TableDef poemxt{
        QStringLiteral("poemxt"),
        {C(QStringLiteral("使用者"), 8),    L(QStringLiteral("自动登录")),     C(QStringLiteral("初始"), 10),
         L(QStringLiteral("打印注释")),     L(QStringLiteral("打印感想")),     L(QStringLiteral("打印出处")),
         N(QStringLiteral("对齐方式"), 1),  N(QStringLiteral("打印方式"), 1),  C(QStringLiteral("图象"), 254),
         C(QStringLiteral("声音"), 254),    L(QStringLiteral("声音开关")),     C(QStringLiteral("字体"), 60),
         N(QStringLiteral("颜色"), 10),     L(QStringLiteral("字体可伸缩")),   N(QStringLiteral("翻页延时数"), 4),
         L(QStringLiteral("恢复浏览条件")), M(QStringLiteral("当前浏览条件")), N(QStringLiteral("当前浏览编号"), 6),
         C(QStringLiteral("当前库"), 10),   M(QStringLiteral("当前定位条件"))},
        {}};
    ts << poemxt;

    TableDef FavouritesWindow{
        QStringLiteral("poemsc"),
        {C(QStringLiteral("使用者"), 8), N(QStringLiteral("编号"), 6), C(QStringLiteral("题目"), 40)},
        {tag(QStringLiteral("userbh"), {QStringLiteral("使用者"), QStringLiteral("编号")})}};
    ts << FavouritesWindow;

    TableDef poemsq{QStringLiteral("poemsq"),
                    {N(QStringLiteral("编号"), 6), C(QStringLiteral("题目"), 40), C(QStringLiteral("说明"), 60)},
                    {tag(QStringLiteral("sm"), {QStringLiteral("说明")}),
                     tag(QStringLiteral("tjbh"), {QStringLiteral("说明"), QStringLiteral("编号")})}};
    ts << poemsq;

    TableDef poemtj{QStringLiteral("poemtj"),
                    {C(QStringLiteral("说明"), 60), M(QStringLiteral("条件"))},
                    {tag(QStringLiteral("sm"), {QStringLiteral("说明")})}};
    ts << poemtj;

    ts << TableDef{QStringLiteral("poemlb"),
                   {C(QStringLiteral("类别"), 10)},
                   {tag(QStringLiteral("类别"), {QStringLiteral("类别")})}};
    ts << TableDef{QStringLiteral("poemtc"),
                   {C(QStringLiteral("体裁"), 10)},
                   {tag(QStringLiteral("体裁"), {QStringLiteral("体裁")})}};

    ts << TableDef{QStringLiteral("poemyl"),
                   {C(QStringLiteral("字名"), 2), C(QStringLiteral("诗韵平仄"), 2), C(QStringLiteral("诗韵描述"), 30),
                    C(QStringLiteral("词韵平仄"), 2), C(QStringLiteral("词韵描述"), 30)},
                   {tag(QStringLiteral("字名"), {QStringLiteral("字名")})}};

    ts << TableDef{QStringLiteral("poemcp"),
                   {C(QStringLiteral("词牌名"), 30), M(QStringLiteral("说明")), M(QStringLiteral("格律"))},
                   {tag(QStringLiteral("词牌名"), {QStringLiteral("词牌名")})}};

    ts << TableDef{QStringLiteral("poemcs"),
                   {C(QStringLiteral("文章题目"), 30), C(QStringLiteral("作者"), 20), C(QStringLiteral("网址"), 30),
                    M(QStringLiteral("内容"))},
                   {tag(QStringLiteral("文章题目"), {QStringLiteral("文章题目")})}};

    ts << TableDef{QStringLiteral("poemsoun"),
                   {N(QStringLiteral("编号"), 6), C(QStringLiteral("文件名"), 254), C(QStringLiteral("题目"), 40),
                    C(QStringLiteral("作者"), 8), C(QStringLiteral("年代"), 4), C(QStringLiteral("体裁"), 10),
                    C(QStringLiteral("类别"), 10)},
                   {tag(QStringLiteral("编号"), {QStringLiteral("编号")})}};

    ts << TableDef{QStringLiteral("py"),
                   {C(QStringLiteral("hz"), 30), C(QStringLiteral("py"), 30), C(QStringLiteral("dyz"), 60),
                    M(QStringLiteral("zs"))},
                   {tag(QStringLiteral("hz"), {QStringLiteral("hz")})}};

    ts << TableDef{
        QStringLiteral("ctc"),
        {C(QStringLiteral("起词"), 20), C(QStringLiteral("对词"), 20), N(QStringLiteral("次数"), 8)},
        {tag(QStringLiteral("起词"), {QStringLiteral("起词")}), tag(QStringLiteral("对词"), {QStringLiteral("对词")})}};

    ts << TableDef{QStringLiteral("sysback"),
                   {C(QStringLiteral("filename"), 20), C(QStringLiteral("item"), 40), L(QStringLiteral("back")),
                    T(QStringLiteral("date_time"))},
                   {}};

    ts << TableDef{QStringLiteral("tjjg"),
                   {C(QStringLiteral("说明"), 60), N(QStringLiteral("记录条数"), 8), N(QStringLiteral("用字总数"), 10),
                    N(QStringLiteral("不同字总数"), 8), M(QStringLiteral("详细结果"))},
                   {tag(QStringLiteral("说明"), {QStringLiteral("说明")})}};

    TableDef tj{QStringLiteral("tj"),
                {C(QStringLiteral("用字"), 2), N(QStringLiteral("次数"), 7), N(QStringLiteral("比率"), 7, 4)},
                {tag(QStringLiteral("yc"), {QStringLiteral("用字")}),
                 tag(QStringLiteral("cs"), {QStringLiteral("次数")}, true)}};
    tj.location = Location::Memory;
    ts << tj;

    TableDef usertemp{QStringLiteral("usertemp"), {M(QStringLiteral("txtnr"))}, {}};
    usertemp.location = Location::Memory;
    ts << usertemp;

    TableDef tjfz{QStringLiteral("tjfztemp"),
                  {C(QStringLiteral("年代"), 4), C(QStringLiteral("作者"), 8), C(QStringLiteral("体裁"), 10),
                   C(QStringLiteral("类别"), 10), N(QStringLiteral("诗词条数"), 8)},
                  {}};
    tjfz.location = Location::Memory;
    ts << tjfz;

    const TagDef exchTag =
        tag(QStringLiteral("作者题目"), {QStringLiteral("作者"), QStringLiteral("题目"), QStringLiteral("第一句")});
    TableDef poemexch{QStringLiteral("poemexch"), poemFields(), {exchTag}};
    poemexch.location = Location::Exchange;
    ts << poemexch;
    TableDef userexch{QStringLiteral("userexch"), userpoemFields(), {exchTag}};
    userexch.location = Location::Exchange;
    ts << userexch;

    TableDef view{QStringLiteral("poemscsc"),
                  {C(QStringLiteral("使用者"), 8), N(QStringLiteral("编号"), 6), C(QStringLiteral("题目"), 40),
                   C(QStringLiteral("作者"), 8), C(QStringLiteral("年代"), 4), C(QStringLiteral("类别"), 10),
                   C(QStringLiteral("体裁"), 10), M(QStringLiteral("内容")), M(QStringLiteral("考证")),
                   M(QStringLiteral("感想")), M(QStringLiteral("出处")), N(QStringLiteral("作者编号"), 6)},
                  {tag(QStringLiteral("userbh"), {QStringLiteral("使用者"), QStringLiteral("编号")})}};
    // Each favourite with the poem of the same number (the first such poem).
    view.viewSql = QStringLiteral(
        "SELECT sc.rowid AS _rid, sc._del AS _del, sc.使用者, sc.编号, p.题目, p.作者, p.年代, p.类别, p.体裁, "
        "p.内容, p.考证, p.感想, p.出处, p.作者编号 FROM poemsc AS sc JOIN poem AS p ON p.rowid = "
        "(SELECT min(rowid) FROM poem AS q WHERE q.编号 = sc.编号)");
    view.viewBase = QStringLiteral("poemsc");
    ts << view;
    return ts;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

const FieldDef *TableDef::field(const QString &n) const
{
    for (const FieldDef &f : fields)
        if (sameName(f.name, n))
            return &f;
    return nullptr;
}

int TableDef::fieldIndex(const QString &n) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (sameName(fields[i].name, n))
            return i;
    return -1;
}

const TagDef *TableDef::tag(const QString &n) const
{
    for (const TagDef &t : tags)
        if (sameName(t.name, n))
            return &t;
    return nullptr;
}

QString TableDef::autoNumberField() const
{
    for (const FieldDef &f : fields)
        if (f.autoNumber)
            return f.name;
    return QString();
}

QString TableDef::schemaName() const
{
    switch (location) {
    case Location::Memory:
        return QStringLiteral("mem");
    case Location::Exchange:
        return name;
    default:
        return QStringLiteral("main");
    }
}

QString TableDef::sqlName() const { return quoteIdent(schemaName()) + QLatin1Char('.') + quoteIdent(name); }

namespace schema {

const QList<TableDef> &all()
{
    static const QList<TableDef> tables = build();
    return tables;
}

const TableDef *find(const QString &table)
{
    for (const TableDef &t : all())
        if (sameName(t.name, table))
            return &t;
    return nullptr;
}

QList<TagDef> poemcdxTags() { return find(QStringLiteral("poem"))->tags; }

QString indexName(const TableDef &t, const TagDef &tag) { return t.name + QLatin1Char('_') + tag.name; }

static QString columnSql(const FieldDef &f)
{
    const QString q = quoteIdent(f.name);
    switch (f.kind) {
    case FieldKind::Char:
        return q + QStringLiteral(" TEXT NOT NULL DEFAULT '' COLLATE GBK");
    case FieldKind::Memo:
        return q + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    case FieldKind::Number:
        return q + (f.decimals > 0 ? QStringLiteral(" REAL NOT NULL DEFAULT 0")
                                   : QStringLiteral(" INTEGER NOT NULL DEFAULT 0"));
    case FieldKind::Logical:
        return q + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    case FieldKind::DateTime:
        return q + QStringLiteral(" TEXT");
    }
    return q;
}

QString createTableSql(const TableDef &t, const QString &schemaName)
{
    const QString name =
        schemaName.isEmpty() ? quoteIdent(t.name) : quoteIdent(schemaName) + QLatin1Char('.') + quoteIdent(t.name);
    if (t.isView())
        return QStringLiteral("CREATE VIEW IF NOT EXISTS %1 AS %2").arg(name, t.viewSql);
    QStringList cols;
    for (const FieldDef &f : t.fields)
        cols << columnSql(f);
    cols << kDeletedColumn + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(name, cols.join(QStringLiteral(", ")));
}

QStringList createIndexSql(const TableDef &t, const QString &schemaName, const QString &indexFile)
{
    QStringList out;
    if (t.isView())
        return out;
    for (const TagDef &tag : t.tags) {
        if (!indexFile.isNull() && tag.indexFile != indexFile)
            continue;
        QStringList cols;
        for (const QString &f : tag.fields)
            cols << quoteIdent(f) + (tag.descending ? QStringLiteral(" DESC") : QString());
        const QString idx = schemaName.isEmpty()
                                ? quoteIdent(indexName(t, tag))
                                : quoteIdent(schemaName) + QLatin1Char('.') + quoteIdent(indexName(t, tag));
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(idx, quoteIdent(t.name), cols.join(QStringLiteral(", ")));
    }
    return out;
}

}  // namespace schema
}  // namespace qinvera::store

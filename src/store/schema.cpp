#include "store/schema.h"
#include "store/fields.h"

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
    return {AUTO(fields::number, 6), C(fields::title, 40), C(fields::author, 8),       C(fields::era, 4),
            C(fields::category, 10), C(fields::genre, 10), M(fields::content),         M(fields::notes),
            M(fields::impressions),  M(fields::source),    N(fields::authorNumber, 6), C(fields::firstLine, 120)};
}

QList<FieldDef> userpoemFields()
{
    return {AUTO(fields::number, 6), C(fields::title, 40),    C(fields::author, 8), N(fields::authorNumber, 6),
            C(fields::era, 4),       C(fields::category, 10), C(fields::genre, 10), M(fields::content),
            M(fields::notes),        M(fields::impressions),  M(fields::source),    C(fields::firstLine, 120)};
}

QList<TableDef> build()
{
    QList<TableDef> ts;
    const QString cdx = QStringLiteral("poemcdx");

    TableDef poem{QStringLiteral("poem"), poemFields(), {}};
    poem.tags = {tag(fields::author, {fields::author}, false, false, cdx),
                 tag(fields::authorNumber, {fields::authorNumber}, false, false, cdx),
                 tag(fields::category, {fields::category}, false, false, cdx),
                 tag(fields::title, {fields::title}, false, false, cdx),
                 tag(fields::firstLine, {fields::firstLine}, false, false, cdx),
                 tag(fields::genre, {fields::genre}, false, false, cdx),
                 tag(fields::number, {fields::number}, false, true, cdx),
                 tag(QStringLiteral("作者题目"), {fields::author, fields::title}, false, false, cdx),
                 tag(fields::era, {fields::era}, false, false, cdx)};
    ts << poem;

    TableDef poet{QStringLiteral("poet"),
                  {AUTO(fields::authorNumber, 6), C(fields::author, 8), C(fields::era, 4), M(fields::profile),
                   M(fields::commentary), C(fields::initials, 8)},
                  {tag(fields::author, {fields::author}), tag(fields::authorNumber, {fields::authorNumber}),
                   tag(fields::initials, {fields::initials}), tag(fields::era, {fields::era})}};
    ts << poet;

    TableDef poemuser{
        QStringLiteral("poemuser"),
        {AUTO(fields::authorNumber, 6), C(fields::memberName, 8), C(fields::website, 60), C(fields::email, 60),
         M(fields::address), M(fields::profile), C(fields::initials, 8), N(fields::score, 8), N(fields::authorScore, 8),
         N(fields::titleScore, 8), N(fields::blankScore, 8), N(fields::answerCount, 8), N(fields::wrongCount, 8)},
        {tag(fields::memberName, {fields::memberName}), tag(QStringLiteral("jf"), {fields::score}, true)}};
    ts << poemuser;

    TableDef userpoem{
        QStringLiteral("userpoem"),
        userpoemFields(),
        {tag(QStringLiteral("作者题目"), {fields::author, fields::title}, false, false, QStringLiteral("upoemcdx")),
         tag(fields::number, {fields::number}, false, true)}};
    ts << userpoem;

    TableDef poemxt{
        QStringLiteral("poemxt"),
        {C(fields::settingsMember, 8),        L(fields::settingsAutoSignIn),       C(fields::settingsFirstScreen, 10),
         L(fields::settingsPrintNotes),       L(fields::settingsPrintImpressions), L(fields::settingsPrintSource),
         N(fields::settingsAlignment, 1),     N(fields::settingsPrintMode, 1),     C(fields::settingsWallpaper, 254),
         C(fields::settingsMusic, 254),       L(fields::settingsMusicOn),          C(fields::settingsFont, 60),
         N(fields::settingsColour, 10),       L(fields::settingsScalableFonts),    N(fields::settingsTurnDelay, 4),
         L(fields::settingsRestoreCondition), M(fields::settingsBrowseCondition),  N(fields::settingsBrowseNumber, 6),
         C(fields::settingsLocateTable, 10),  M(fields::settingsLocateCondition)},
        {}};
    ts << poemxt;

    TableDef FavouritesWindow{QStringLiteral("poemsc"),
                              {C(fields::settingsMember, 8), N(fields::number, 6), C(fields::title, 40)},
                              {tag(QStringLiteral("userbh"), {fields::settingsMember, fields::number})}};
    ts << FavouritesWindow;

    TableDef poemsq{QStringLiteral("poemsq"),
                    {N(fields::number, 6), C(fields::title, 40), C(fields::description, 60)},
                    {tag(QStringLiteral("sm"), {fields::description}),
                     tag(QStringLiteral("tjbh"), {fields::description, fields::number})}};
    ts << poemsq;

    TableDef poemtj{QStringLiteral("poemtj"),
                    {C(fields::description, 60), M(fields::condition)},
                    {tag(QStringLiteral("sm"), {fields::description})}};
    ts << poemtj;

    ts << TableDef{QStringLiteral("poemlb"), {C(fields::category, 10)}, {tag(fields::category, {fields::category})}};
    ts << TableDef{QStringLiteral("poemtc"), {C(fields::genre, 10)}, {tag(fields::genre, {fields::genre})}};

    ts << TableDef{QStringLiteral("poemyl"),
                   {C(fields::character, 2), C(fields::shiTone, 2), C(fields::shiRhymes, 80), C(fields::ciTone, 2),
                    C(fields::ciRhymes, 80)},
                   {tag(fields::character, {fields::character})}};

    ts << TableDef{QStringLiteral("poemcp"),
                   {C(fields::tuneName, 30), M(fields::description), M(fields::pattern)},
                   {tag(fields::tuneName, {fields::tuneName})}};

    ts << TableDef{QStringLiteral("poemcs"),
                   {C(fields::articleTitle, 30), C(fields::author, 20), C(fields::website, 30), M(fields::content)},
                   {tag(fields::articleTitle, {fields::articleTitle})}};

    ts << TableDef{QStringLiteral("poemsoun"),
                   {N(fields::number, 6), C(fields::fileName, 254), C(fields::title, 40), C(fields::author, 8),
                    C(fields::era, 4), C(fields::genre, 10), C(fields::category, 10)},
                   {tag(fields::number, {fields::number})}};

    ts << TableDef{fields::pinyin,
                   {C(fields::hz, 30), C(fields::pinyin, 30), C(fields::otherReadings, 60), M(fields::pinyinNotes)},
                   {tag(fields::hz, {fields::hz})}};

    ts << TableDef{QStringLiteral("ctc"),
                   {C(fields::firstWord, 20), C(fields::pairedWord, 20), N(fields::occurrences, 8)},
                   {tag(fields::firstWord, {fields::firstWord}), tag(fields::pairedWord, {fields::pairedWord})}};

    ts << TableDef{
        QStringLiteral("sysback"),
        {C(fields::backupFile, 20), C(fields::backupItem, 40), L(fields::backupTicked), T(fields::backupTime)},
        {}};

    ts << TableDef{QStringLiteral("tjjg"),
                   {C(fields::description, 60), N(fields::recordCount, 8), N(fields::characterTotal, 10),
                    N(fields::distinctCharacters, 8), M(fields::detailedResult)},
                   {tag(fields::description, {fields::description})}};

    TableDef tj{
        QStringLiteral("tj"),
        {C(fields::usedCharacter, 2), N(fields::occurrences, 7), N(fields::ratio, 7, 4)},
        {tag(QStringLiteral("yc"), {fields::usedCharacter}), tag(QStringLiteral("cs"), {fields::occurrences}, true)}};
    tj.location = Location::Memory;
    ts << tj;

    TableDef usertemp{QStringLiteral("usertemp"), {M(fields::memoText)}, {}};
    usertemp.location = Location::Memory;
    ts << usertemp;

    TableDef tjfz{QStringLiteral("tjfztemp"),
                  {C(fields::era, 4), C(fields::author, 8), C(fields::genre, 10), C(fields::category, 10),
                   N(fields::poemCount, 8)},
                  {}};
    tjfz.location = Location::Memory;
    ts << tjfz;

    const TagDef exchTag = tag(QStringLiteral("作者题目"), {fields::author, fields::title, fields::firstLine});
    TableDef poemexch{QStringLiteral("poemexch"), poemFields(), {exchTag}};
    poemexch.location = Location::Exchange;
    ts << poemexch;
    TableDef userexch{QStringLiteral("userexch"), userpoemFields(), {exchTag}};
    userexch.location = Location::Exchange;
    ts << userexch;

    TableDef view{QStringLiteral("poemscsc"),
                  {C(fields::settingsMember, 8), N(fields::number, 6), C(fields::title, 40), C(fields::author, 8),
                   C(fields::era, 4), C(fields::category, 10), C(fields::genre, 10), M(fields::content),
                   M(fields::notes), M(fields::impressions), M(fields::source), N(fields::authorNumber, 6)},
                  {tag(QStringLiteral("userbh"), {fields::settingsMember, fields::number})}};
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

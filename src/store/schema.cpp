#include "store/schema.h"

#include "store/fields.h"
#include "store/gbk.h"

#include "store/database.h"

namespace qinvera::store {

namespace {

// The fields of the tables by kind: name, then width (and decimals).
FieldDef characterField(const QString &name, int width) { return FieldDef{name, FieldKind::Char, width, 0, false}; }
FieldDef numberField(const QString &name, int width, int decimals = 0)
{
    return FieldDef{name, FieldKind::Number, width, decimals, false};
}
// A number the store fills in when a record is appended.
FieldDef autoNumberField(const QString &name, int width) { return FieldDef{name, FieldKind::Number, width, 0, true}; }
FieldDef memoField(const QString &name) { return FieldDef{name, FieldKind::Memo, 0, 0, false}; }
FieldDef logicalField(const QString &name) { return FieldDef{name, FieldKind::Logical, 1, 0, false}; }
FieldDef dateTimeField(const QString &name) { return FieldDef{name, FieldKind::DateTime, 8, 0, false}; }
TagDef tag(const QString &name, QStringList fields, bool descending = false, bool unique = false,
           const QString &file = {})
{
    return TagDef{name, std::move(fields), descending, unique, file};
}

QList<FieldDef> poemFields()
{
    return {autoNumberField(fields::number, 6),   characterField(fields::title, 40),
            characterField(fields::author, 8),    characterField(fields::era, 4),
            characterField(fields::category, 10), characterField(fields::genre, 10),
            memoField(fields::content),           memoField(fields::notes),
            memoField(fields::impressions),       memoField(fields::source),
            numberField(fields::authorNumber, 6), characterField(fields::firstLine, 120)};
}

QList<FieldDef> userpoemFields()
{
    return {autoNumberField(fields::number, 6), characterField(fields::title, 40),
            characterField(fields::author, 8),  numberField(fields::authorNumber, 6),
            characterField(fields::era, 4),     characterField(fields::category, 10),
            characterField(fields::genre, 10),  memoField(fields::content),
            memoField(fields::notes),           memoField(fields::impressions),
            memoField(fields::source),          characterField(fields::firstLine, 120)};
}

// The library: poems, poets, members and their poems.
void addLibraryTables(QList<TableDef> &ts)
{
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
                  {autoNumberField(fields::authorNumber, 6), characterField(fields::author, 8),
                   characterField(fields::era, 4), memoField(fields::profile), memoField(fields::commentary),
                   characterField(fields::initials, 8)},
                  {tag(fields::author, {fields::author}), tag(fields::authorNumber, {fields::authorNumber}),
                   tag(fields::initials, {fields::initials}), tag(fields::era, {fields::era})}};
    ts << poet;

    TableDef poemuser{
        QStringLiteral("poemuser"),
        {autoNumberField(fields::authorNumber, 6), characterField(fields::memberName, 8),
         characterField(fields::website, 60), characterField(fields::email, 60), memoField(fields::address),
         memoField(fields::profile), characterField(fields::initials, 8), numberField(fields::score, 8),
         numberField(fields::authorScore, 8), numberField(fields::titleScore, 8), numberField(fields::blankScore, 8),
         numberField(fields::answerCount, 8), numberField(fields::wrongCount, 8)},
        {tag(fields::memberName, {fields::memberName}), tag(QStringLiteral("jf"), {fields::score}, true)}};
    ts << poemuser;

    TableDef userpoem{
        QStringLiteral("userpoem"),
        userpoemFields(),
        {tag(QStringLiteral("作者题目"), {fields::author, fields::title}, false, false, QStringLiteral("upoemcdx")),
         tag(fields::number, {fields::number}, false, true)}};
    ts << userpoem;
}

// The run settings, favourites, saved conditions and the choice lists.
void addSettingsAndListTables(QList<TableDef> &ts)
{
    TableDef poemxt{QStringLiteral("poemxt"),
                    {characterField(fields::settingsMember, 8),       logicalField(fields::settingsAutoSignIn),
                     characterField(fields::settingsFirstScreen, 10), logicalField(fields::settingsPrintNotes),
                     logicalField(fields::settingsPrintImpressions),  logicalField(fields::settingsPrintSource),
                     numberField(fields::settingsAlignment, 1),       numberField(fields::settingsPrintMode, 1),
                     characterField(fields::settingsWallpaper, 254),  characterField(fields::settingsMusic, 254),
                     logicalField(fields::settingsMusicOn),           characterField(fields::settingsFont, 60),
                     numberField(fields::settingsColour, 10),         logicalField(fields::settingsScalableFonts),
                     numberField(fields::settingsTurnDelay, 4),       logicalField(fields::settingsRestoreCondition),
                     memoField(fields::settingsBrowseCondition),      numberField(fields::settingsBrowseNumber, 6),
                     characterField(fields::settingsLocateTable, 10), memoField(fields::settingsLocateCondition)},
                    {}};
    ts << poemxt;

    TableDef poemsc{
        QStringLiteral("poemsc"),
        {characterField(fields::settingsMember, 8), numberField(fields::number, 6), characterField(fields::title, 40)},
        {tag(QStringLiteral("userbh"), {fields::settingsMember, fields::number})}};
    ts << poemsc;

    TableDef poemsq{
        QStringLiteral("poemsq"),
        {numberField(fields::number, 6), characterField(fields::title, 40), characterField(fields::description, 60)},
        {tag(QStringLiteral("sm"), {fields::description}),
         tag(QStringLiteral("tjbh"), {fields::description, fields::number})}};
    ts << poemsq;

    TableDef poemtj{QStringLiteral("poemtj"),
                    {characterField(fields::description, 60), memoField(fields::condition)},
                    {tag(QStringLiteral("sm"), {fields::description})}};
    ts << poemtj;

    ts << TableDef{
        QStringLiteral("poemlb"), {characterField(fields::category, 10)}, {tag(fields::category, {fields::category})}};
    ts << TableDef{
        QStringLiteral("poemtc"), {characterField(fields::genre, 10)}, {tag(fields::genre, {fields::genre})}};
}

// Reference data, recordings, pinyin notes, parallel words, backups and saved results.
void addReferenceTables(QList<TableDef> &ts)
{
    ts << TableDef{QStringLiteral("poemyl"),
                   {characterField(fields::character, 2), characterField(fields::shiTone, 2),
                    characterField(fields::shiRhymes, 80), characterField(fields::ciTone, 2),
                    characterField(fields::ciRhymes, 80)},
                   {tag(fields::character, {fields::character})}};

    // Words that fix the reading of a character of several readings (词语读音.tsv).
    ts << TableDef{QStringLiteral("poemcy"),
                   {characterField(fields::word, 24), characterField(fields::wordPinyin, 120)},
                   {tag(fields::word, {fields::word})}};

    ts << TableDef{QStringLiteral("poemcp"),
                   {characterField(fields::tuneName, 30), memoField(fields::description), memoField(fields::pattern)},
                   {tag(fields::tuneName, {fields::tuneName})}};

    ts << TableDef{QStringLiteral("poemcs"),
                   {characterField(fields::articleTitle, 30), characterField(fields::author, 20),
                    characterField(fields::website, 30), memoField(fields::content)},
                   {tag(fields::articleTitle, {fields::articleTitle})}};

    ts << TableDef{QStringLiteral("poemsoun"),
                   {numberField(fields::number, 6), characterField(fields::fileName, 254),
                    characterField(fields::title, 40), characterField(fields::author, 8),
                    characterField(fields::era, 4), characterField(fields::genre, 10),
                    characterField(fields::category, 10)},
                   {tag(fields::number, {fields::number})}};

    ts << TableDef{fields::pinyin,
                   {characterField(fields::annotatedCharacter, 30), characterField(fields::pinyin, 30),
                    characterField(fields::otherReadings, 60), memoField(fields::pinyinNotes)},
                   {tag(fields::annotatedCharacter, {fields::annotatedCharacter})}};

    ts << TableDef{QStringLiteral("ctc"),
                   {characterField(fields::firstWord, 20), characterField(fields::pairedWord, 20),
                    numberField(fields::occurrences, 8)},
                   {tag(fields::firstWord, {fields::firstWord}), tag(fields::pairedWord, {fields::pairedWord})}};

    ts << TableDef{QStringLiteral("sysback"),
                   {characterField(fields::backupFile, 20), characterField(fields::backupItem, 40),
                    logicalField(fields::backupTicked), dateTimeField(fields::backupTime)},
                   {}};

    ts << TableDef{QStringLiteral("tjjg"),
                   {characterField(fields::description, 60), numberField(fields::recordCount, 8),
                    numberField(fields::characterTotal, 10), numberField(fields::distinctCharacters, 8),
                    memoField(fields::detailedResult)},
                   {tag(fields::description, {fields::description})}};
}

// Scratch tables of one run, in memory.
void addScratchTables(QList<TableDef> &ts)
{
    TableDef tj{
        QStringLiteral("tj"),
        {characterField(fields::usedCharacter, 2), numberField(fields::occurrences, 7),
         numberField(fields::ratio, 7, 4)},
        {tag(QStringLiteral("yc"), {fields::usedCharacter}), tag(QStringLiteral("cs"), {fields::occurrences}, true)}};
    tj.location = Location::Memory;
    ts << tj;

    TableDef usertemp{QStringLiteral("usertemp"), {memoField(fields::memoText)}, {}};
    usertemp.location = Location::Memory;
    ts << usertemp;

    TableDef tjfz{QStringLiteral("tjfztemp"),
                  {characterField(fields::era, 4), characterField(fields::author, 8), characterField(fields::genre, 10),
                   characterField(fields::category, 10), numberField(fields::poemCount, 8)},
                  {}};
    tjfz.location = Location::Memory;
    ts << tjfz;
}

// The exchange tables, in their own file.
void addExchangeTables(QList<TableDef> &ts)
{
    const TagDef exchTag = tag(QStringLiteral("作者题目"), {fields::author, fields::title, fields::firstLine});
    TableDef poemexch{QStringLiteral("poemexch"), poemFields(), {exchTag}};
    poemexch.location = Location::Exchange;
    ts << poemexch;
    TableDef userexch{QStringLiteral("userexch"), userpoemFields(), {exchTag}};
    userexch.location = Location::Exchange;
    ts << userexch;
}

// The favourites with their poems.
void addFavouritesView(QList<TableDef> &ts)
{
    TableDef view{QStringLiteral("poemscsc"),
                  {characterField(fields::settingsMember, 8), numberField(fields::number, 6),
                   characterField(fields::title, 40), characterField(fields::author, 8), characterField(fields::era, 4),
                   characterField(fields::category, 10), characterField(fields::genre, 10), memoField(fields::content),
                   memoField(fields::notes), memoField(fields::impressions), memoField(fields::source),
                   numberField(fields::authorNumber, 6)},
                  {tag(QStringLiteral("userbh"), {fields::settingsMember, fields::number})}};
    // Each favourite with the poem of the same number (the first such poem).
    view.viewSql = QStringLiteral(
        "SELECT sc.rowid AS _rid, sc._del AS _del, sc.使用者, sc.编号, p.题目, p.作者, p.年代, p.类别, p.体裁, "
        "p.内容, p.考证, p.感想, p.出处, p.作者编号 FROM poemsc AS sc JOIN poem AS p ON p.rowid = "
        "(SELECT min(rowid) FROM poem AS q WHERE q.编号 = sc.编号)");
    view.viewBase = QStringLiteral("poemsc");
    ts << view;
}

QList<TableDef> build()
{
    QList<TableDef> ts;
    addLibraryTables(ts);
    addSettingsAndListTables(ts);
    addReferenceTables(ts);
    addScratchTables(ts);
    addExchangeTables(ts);
    addFavouritesView(ts);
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

QStringList writeGuardSql(const TableDef &t)
{
    QStringList out;
    if (t.isView() || t.tags.isEmpty() || t.schemaName() != QLatin1String("main"))
        return out;
    const QString table = quoteIdent(t.name);
    for (const char *event : {"INSERT", "UPDATE", "DELETE"}) {
        const QString name = quoteIdent(t.name + QStringLiteral("_guard_") + QString::fromLatin1(event).toLower());
        out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS main.%1 BEFORE %2 ON %3 BEGIN SELECT %4(); END")
                   .arg(name, QString::fromLatin1(event), table, QString::fromUtf8(gbk::kWriteGuardFunction));
    }
    return out;
}

}  // namespace schema
}  // namespace qinvera::store

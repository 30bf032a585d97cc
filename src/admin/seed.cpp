#include "admin/seed.h"

#include "store/fields.h"
#include "store/namepinyin.h"
#include "store/verseindex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "admin/library.h"
#include "admin/parallelwords.h"
#include "store/maintenance.h"
#include "store/pinyin.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/text.h"
#include "store/wordreadings.h"
#include "store/workarea.h"

static void initAdminData() { Q_INIT_RESOURCE(admin); }

namespace qinvera::admin {

namespace {

qint64 rowCount(store::Store &s, const QString &table)
{
    return s.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(store::quoteIdent(table))).toLongLong();
}

bool readText(const QString &path, QString *out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *out = QString::fromUtf8(f.readAll());
    return true;
}

// A change that did not commit: false, with its reason for the user.
bool commitFailed(store::Store &s, QString *error)
{
    if (error && error->isEmpty())
        *error = s.db().lastError().userMessage();
    return false;
}

// Inserts each value of a one-field list table that is not there yet.
bool fillList(store::Store &s, const QString &table, const QString &field, const QStringList &values, int *added,
              QString *error)
{
    QSet<QString> have;
    {
        store::Statement st = s.db().prepare(
            QStringLiteral("SELECT %1 FROM %2").arg(store::quoteIdent(field), store::quoteIdent(table)), error, false);
        if (!store::readOk(st.forEachRow([&] { have.insert(st.text(0)); }), error))
            return false;
    }
    for (const QString &v : values) {
        if (have.contains(v))
            continue;
        if (!s.db().run(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                            .arg(store::quoteIdent(table), store::quoteIdent(field)),
                        {v}, error))
            return false;
        have.insert(v);
        ++*added;
    }
    return true;
}

}  // namespace

QHash<QString, QStringList> tuneAliases()
{
    initAdminData();
    QHash<QString, QStringList> out;
    QString text;
    if (!readText(QStringLiteral(":/admin/tune_aliases.txt"), &text))
        return out;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int sep = line.indexOf(QChar(u'：'));
        if (sep <= 0)
            continue;
        QStringList names;
        for (const QString &n : line.mid(sep + 1).split(QChar(u'、'), Qt::SkipEmptyParts))
            names << n.trimmed();
        out[line.left(sep).trimmed()] += names;
    }
    return out;
}

QList<Article> ownArticles()
{
    initAdminData();
    QList<Article> out;
    QDir dir(QStringLiteral(":/admin/articles"));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QString text;
        if (!readText(dir.filePath(name), &text))
            continue;
        // First line: the title; the rest: the article.
        const int nl = text.indexOf(QLatin1Char('\n'));
        if (nl <= 0)
            continue;
        out.append({text.left(nl).trimmed(), text.mid(nl + 1).trimmed()});
    }
    return out;
}

bool loadTones(store::Store &s, ToneMap *tones, QString *error)
{
    store::Statement st = s.db().prepare(QStringLiteral("SELECT 字名, 诗韵平仄 FROM poemyl"), nullptr, false);
    const auto read = st.forEachRow([&] {
        const QString c = st.text(0), t = st.text(1);
        if (!c.isEmpty() && !t.isEmpty())
            tones->insert(c.toUcs4().value(0), t.at(0));
    });
    if (!store::readOk(read, error)) {
        if (error)
            *error = QStringLiteral("读不出韵表 poemyl：") + *error;
        return false;
    }
    return true;
}

bool seedLists(store::Store &s, QStringList *report, QString *error)
{
    static const QStringList categories = {
        QStringLiteral("山水"), QStringLiteral("田园"), QStringLiteral("边塞"), QStringLiteral("送别"),
        QStringLiteral("怀古"), QStringLiteral("咏史"), QStringLiteral("咏物"), QStringLiteral("思乡"),
        QStringLiteral("闺怨"), QStringLiteral("爱情"), QStringLiteral("羁旅"), QStringLiteral("抒怀"),
        QStringLiteral("节令"), QStringLiteral("哲理"), QStringLiteral("怀人"), QStringLiteral("悼亡"),
        QStringLiteral("忧国"), QStringLiteral("讽喻"), QStringLiteral("宴饮"), QStringLiteral("题画"),
        QStringLiteral("酬赠"), QStringLiteral("禅理")};
    static const QStringList genres = {
        QStringLiteral("五绝"), QStringLiteral("七绝"), QStringLiteral("五律"), QStringLiteral("七律"),
        QStringLiteral("五排"), QStringLiteral("七排"), QStringLiteral("五古"), QStringLiteral("七古"),
        QStringLiteral("乐府"), QStringLiteral("词"),   QStringLiteral("散曲"), QStringLiteral("四言"),
        QStringLiteral("骚体"), QStringLiteral("六言"), QStringLiteral("杂言"), QStringLiteral("歌行")};
    // Every table that backup offers, with its description.
    static const QList<QPair<QString, QString>> backups = {
        {QStringLiteral("poem"), QStringLiteral("古典诗词")},
        {QStringLiteral("poet"), QStringLiteral("诗人资料")},
        {QStringLiteral("poemuser"), QStringLiteral("网友资料")},
        {QStringLiteral("userpoem"), QStringLiteral("网友作品")},
        {QStringLiteral("poemsc"), QStringLiteral("个人收藏")},
        {QStringLiteral("poemsq"), QStringLiteral("书签")},
        {QStringLiteral("poemtj"), QStringLiteral("查询条件")},
        {QStringLiteral("poemlb"), QStringLiteral("诗词类别")},
        {QStringLiteral("poemtc"), QStringLiteral("诗词体裁")},
        {QStringLiteral("poemyl"), QStringLiteral("韵表（平水韵与词韵）")},
        {QStringLiteral("poemcp"), QStringLiteral("词牌格律")},
        {QStringLiteral("poemcs"), QStringLiteral("诗词知识")},
        {QStringLiteral("poemsoun"), QStringLiteral("配音诗词")},
        {store::fields::pinyin, QStringLiteral("汉字拼音")},
        {QStringLiteral("ctc"), QStringLiteral("对仗词表")},
        {QStringLiteral("tjjg"), QStringLiteral("用字统计结果")},
        {QStringLiteral("poemxt"), QStringLiteral("系统设置")}};
    store::Transaction tx(s.db());
    int lb = 0, tc = 0, sb = 0;
    if (!fillList(s, QStringLiteral("poemlb"), store::fields::category, categories, &lb, error) ||
        !fillList(s, QStringLiteral("poemtc"), store::fields::genre, genres, &tc, error))
        return false;
    QSet<QString> have;
    {
        store::Statement st = s.db().prepare(QStringLiteral("SELECT filename FROM sysback"), error, false);
        if (!store::readOk(st.forEachRow([&] { have.insert(st.text(0).trimmed()); }), error))
            return false;
    }
    for (const auto &b : backups) {
        if (have.contains(b.first))
            continue;
        if (!s.db().run(QStringLiteral("INSERT INTO sysback (filename, item, back) VALUES (?, ?, 0)"),
                        {b.first, b.second}, error))
            return false;
        ++sb;
    }
    if (!s.systemSettings().ensureRecord(error))
        return false;
    if (!tx.commit())
        return commitFailed(s, error);
    if (report)
        *report << QStringLiteral(
                       "类别 poemlb 新增 %1 项，体裁 poemtc 新增 %2 项，备份表 sysback 新增 %3 项，设置 poemxt 就绪")
                       .arg(lb)
                       .arg(tc)
                       .arg(sb);
    return true;
}

namespace {

const QStringList &rhymeHeader()
{
    static const QStringList want = {store::fields::character, store::fields::shiTone, store::fields::shiRhymes,
                                     store::fields::ciTone, store::fields::ciRhymes};
    return want;
}

}  // namespace

bool seedRhymeTable(store::Store &s, const QString &tsvPath, QStringList *report, QString *error)
{
    const qint64 have = rowCount(s, QStringLiteral("poemyl"));
    QString text;
    if (!readText(tsvPath, &text)) {
        if (report)
            *report << (have > 0 ? QStringLiteral("韵表 poemyl 已有 %1 字，保留不动").arg(have)
                                 : QStringLiteral("找不到 %1，韵表 poemyl 未填入").arg(tsvPath));
        return true;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList header = lines.value(0).trimmed().split(QLatin1Char('\t'));
    if (header != rhymeHeader()) {
        if (report)
            *report << QStringLiteral("%1 的表头不是“%2”，韵表 poemyl 未填入")
                           .arg(tsvPath, rhymeHeader().join(QLatin1Char('\t')));
        return true;
    }
    const QString yl = QStringLiteral("poemyl");
    FieldCuts cuts;
    store::Transaction tx(s.db());
    int n = 0, bad = 0, completed = 0;
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 5 || store::text::length(f[0]) != 1) {
            ++bad;
            continue;
        }
        const QString shi = cuts.cut(yl, store::fields::shiRhymes, f[2]);
        const QString ci = cuts.cut(yl, store::fields::ciRhymes, f[4]);
        if (have > 0) {
            // A table kept from before: a description stored cut short (the
            // fields were narrower once) is completed from the pack.
            bool ok = true;
            const int changed =
                s.db()
                    .scalar(QStringLiteral("SELECT count(*) FROM poemyl WHERE 字名 = ? AND "
                                           "((诗韵描述 <> ? AND substr(?, 1, length(诗韵描述)) = 诗韵描述) OR "
                                           "(词韵描述 <> ? AND substr(?, 1, length(词韵描述)) = 词韵描述))"),
                            {f[0], shi, shi, ci, ci})
                    .toInt(&ok);
            if (ok && changed > 0) {
                if (!s.db().run(QStringLiteral("UPDATE poemyl SET 诗韵描述 = ? WHERE 字名 = ? AND 诗韵描述 <> ? AND "
                                               "substr(?, 1, length(诗韵描述)) = 诗韵描述"),
                                {shi, f[0], shi, shi}, error) ||
                    !s.db().run(QStringLiteral("UPDATE poemyl SET 词韵描述 = ? WHERE 字名 = ? AND 词韵描述 <> ? AND "
                                               "substr(?, 1, length(词韵描述)) = 词韵描述"),
                                {ci, f[0], ci, ci}, error))
                    return false;
                completed += changed;
            }
            continue;
        }
        if (!s.db().run(QStringLiteral(
                            "INSERT INTO poemyl (字名, 诗韵平仄, 诗韵描述, 词韵平仄, 词韵描述) VALUES (?, ?, ?, ?, ?)"),
                        {f[0], f[1], shi, f[3], ci}, error))
            return false;
        ++n;
    }
    if (!tx.commit())
        return commitFailed(s, error);
    if (n > 0 || completed > 0)
        s.touchRhymeTable();
    if (!report)
        return true;
    if (have > 0)
        *report << (completed > 0 ? QStringLiteral("韵表 poemyl 已有 %1 字，保留不动；补全 %2 字被截短的韵部描述")
                                        .arg(have)
                                        .arg(completed)
                                  : QStringLiteral("韵表 poemyl 已有 %1 字，保留不动").arg(have));
    else
        *report << (bad ? QStringLiteral("韵表 poemyl 填入 %1 字（%2 行格式不符，已略过）").arg(n).arg(bad)
                        : QStringLiteral("韵表 poemyl 填入 %1 字").arg(n));
    if (cuts.total() > 0)
        *report << QStringLiteral("韵表 poemyl：%1").arg(cuts.summary());
    return true;
}

bool seedWordReadings(store::Store &s, const QString &tsvPath, QStringList *report, QString *error)
{
    const QString table = QStringLiteral("poemcy");
    const qint64 have = rowCount(s, table);
    if (have > 0) {
        if (report)
            *report << QStringLiteral("词语读音 poemcy 已有 %1 条，保留不动").arg(have);
        return true;
    }
    QString text;
    if (!readText(tsvPath, &text)) {
        if (report)
            *report << QStringLiteral("找不到 %1，词语读音 poemcy 未填入").arg(tsvPath);
        return true;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList want = {store::fields::word, store::fields::wordPinyin};
    if (lines.value(0).trimmed().split(QLatin1Char('\t')) != want) {
        if (report)
            *report << QStringLiteral("%1 的表头不是“%2”，词语读音 poemcy 未填入")
                           .arg(tsvPath, want.join(QLatin1Char('\t')));
        return true;
    }
    store::Transaction tx(s.db());
    int n = 0, bad = 0;
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        const int length = int(store::text::length(f.value(0)));
        if (f.size() != 2 || length < 2 || length > store::WordReadings::maxWordLength ||
            f[1].split(QLatin1Char(' '), Qt::SkipEmptyParts).size() != length) {
            ++bad;
            continue;
        }
        if (!s.db().run(QStringLiteral("INSERT INTO poemcy (词语, 拼音) VALUES (?, ?)"), {f[0], f[1]}, error))
            return false;
        ++n;
    }
    if (!tx.commit())
        return false;
    if (report)
        *report << (bad ? QStringLiteral("词语读音 poemcy 填入 %1 条（%2 行格式不符，已略过）").arg(n).arg(bad)
                        : QStringLiteral("词语读音 poemcy 填入 %1 条").arg(n));
    return true;
}

bool seedTwoReadings(store::Store &s, const QString &tsvPath, QStringList *report, QString *error)
{
    const qint64 have = rowCount(s, QStringLiteral("poemld"));
    if (have > 0) {
        if (report)
            *report << QStringLiteral("两读字 poemld 已有 %1 字，保留不动").arg(have);
        return true;
    }
    QString text;
    if (!readText(tsvPath, &text)) {
        if (report)
            *report << QStringLiteral("找不到 %1，两读字 poemld 未填入").arg(tsvPath);
        return true;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList want = {store::fields::character, store::fields::modernReading, store::fields::modernTone,
                              store::fields::usualTone, store::fields::rareGroups,    store::fields::readingGrounds};
    if (lines.value(0).trimmed().split(QLatin1Char('\t')) != want) {
        if (report)
            *report
                << QStringLiteral("%1 的表头不是“%2”，两读字 poemld 未填入").arg(tsvPath, want.join(QLatin1Char('\t')));
        return true;
    }
    FieldCuts cuts;
    const QString table = QStringLiteral("poemld");
    store::Transaction tx(s.db());
    int n = 0, bad = 0;
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 6 || store::text::length(f[0]) != 1) {
            ++bad;
            continue;
        }
        if (!s.db().run(
                QStringLiteral(
                    "INSERT INTO poemld (字名, 今音, 今音平仄, 常读, 僻读韵部, 依据) VALUES (?, ?, ?, ?, ?, ?)"),
                {f[0], f[1], f[2], f[3], cuts.cut(table, store::fields::rareGroups, f[4]),
                 cuts.cut(table, store::fields::readingGrounds, f[5])},
                error))
            return false;
        ++n;
    }
    if (!tx.commit())
        return false;
    if (n > 0)
        s.touchRhymeTable();
    if (report) {
        *report << (bad ? QStringLiteral("两读字 poemld 填入 %1 字（%2 行格式不符，已略过）").arg(n).arg(bad)
                        : QStringLiteral("两读字 poemld 填入 %1 字").arg(n));
        if (cuts.total() > 0)
            *report << QStringLiteral("两读字 poemld：%1").arg(cuts.summary());
    }
    return true;
}

bool seedTunes(store::Store &s, const QString &jsonlPath, const QHash<QString, QStringList> &aliases,
               QStringList *report, QString *error)
{
    const qint64 have = rowCount(s, QStringLiteral("poemcp"));
    if (have > 0) {
        if (report)
            *report << QStringLiteral("词牌 poemcp 已有 %1 条，保留不动").arg(have);
        return true;
    }
    QFile f(jsonlPath);
    if (!f.open(QIODevice::ReadOnly)) {
        if (report)
            *report << QStringLiteral("找不到 %1，词牌 poemcp 未填入").arg(jsonlPath);
        return true;
    }
    struct Tune {
        QString name, desc, pattern;
    };
    QList<Tune> records;
    QSet<QString> tunes, named;
    int n = 0, bad = 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        const QString name = o.value(store::fields::tuneName).toString().trimmed();
        if (name.isEmpty()) {
            ++bad;
            continue;
        }
        records.append(
            {name, o.value(store::fields::description).toString(), o.value(store::fields::pattern).toString()});
        tunes.insert(name);
    }
    FieldCuts cuts;
    store::Transaction tx(s.db());
    for (Tune &t : records) {
        // Other names not yet in the description, on every form of the tune:
        // the names of its own line, or, for a tune the pack names by one of
        // the other names of a tune it does not hold, that line's names.
        QStringList names = aliases.value(t.name);
        for (auto it = aliases.cbegin(); it != aliases.cend(); ++it)
            if (!tunes.contains(it.key()) && it.value().contains(t.name))
                names << it.key() << it.value();
        QStringList more;
        for (const QString &a : names)
            if (a != t.name && !t.desc.contains(a) && !more.contains(a))
                more << a;
        if (!more.isEmpty()) {
            t.desc += QStringLiteral("又名") + more.join(QChar(u'、')) + QStringLiteral("。");
            named.insert(t.name);
        }
        if (!s.db().run(QStringLiteral("INSERT INTO poemcp (词牌名, 说明, 格律) VALUES (?, ?, ?)"),
                        {cuts.cut(QStringLiteral("poemcp"), store::fields::tuneName, t.name), t.desc, t.pattern},
                        error))
            return false;
        ++n;
    }
    if (!tx.commit())
        return commitFailed(s, error);
    if (report)
        *report << QStringLiteral("词牌 poemcp 填入 %1 个词牌的 %2 条格律（其中 %3 个词牌补上又名）%4")
                       .arg(tunes.size())
                       .arg(n)
                       .arg(named.size())
                       .arg(bad ? QStringLiteral("，%1 行格式不符已略过").arg(bad) : QString());
    if (report && cuts.total() > 0)
        *report << QStringLiteral("词牌 poemcp：%1").arg(cuts.summary());
    return true;
}

bool seedArticle(store::Store &s, const QString &title, const QString &author, const QString &content, bool *added,
                 QString *error, FieldCuts *cuts)
{
    *added = false;
    FieldCuts local;
    FieldCuts &c = cuts ? *cuts : local;
    const QString t = c.cut(QStringLiteral("poemcs"), store::fields::articleTitle, title);
    if (s.db().scalar(QStringLiteral("SELECT count(*) FROM poemcs WHERE 文章题目 = ?"), {t}).toLongLong() > 0)
        return true;
    if (!s.db().run(QStringLiteral("INSERT INTO poemcs (文章题目, 作者, 网址, 内容) VALUES (?, ?, '', ?)"),
                    {t, c.cut(QStringLiteral("poemcs"), store::fields::author, author),
                     store::text::normalizeLineBreaks(content).trimmed()},
                    error))
        return false;
    *added = true;
    return true;
}

bool seedPinyin(store::Store &s, const QString &unihanPath, QStringList *report, QString *error)
{
    const qint64 have = rowCount(s, store::fields::pinyin);
    if (have > 0) {
        if (report)
            *report << QStringLiteral("拼音 py 已有 %1 字，保留不动").arg(have);
        return true;
    }
    QHash<char32_t, QStringList> readings, rare;
    QString why;
    if (unihanPath.isEmpty() || !store::pinyin::readUnihan(unihanPath, readings, &why, &rare)) {
        if (report)
            *report << (unihanPath.isEmpty()
                            ? QStringLiteral(
                                  "找不到汉字读音文件 Unihan_Readings（软件包 unicode-data），拼音 py 未填入")
                            : why + QStringLiteral("，拼音 py 未填入"));
        return true;
    }
    QList<char32_t> chars = readings.keys();
    std::sort(chars.begin(), chars.end());
    const store::FieldDef &dyzField = *store::schema::find(store::fields::pinyin)->field(store::fields::otherReadings);
    store::Transaction tx(s.db());
    int n = 0;
    for (const char32_t c : chars) {
        const QStringList &r = readings[c];
        if (r.isEmpty())
            continue;
        // Further readings, whole ones only, as many as the field holds.
        QString dyz;
        for (int i = 1; i < r.size(); ++i) {
            const QString next = dyz.isEmpty() ? r[i] : dyz + QLatin1Char(',') + r[i];
            if (store::text::width(next) > dyzField.width)
                break;
            dyz = next;
        }
        // Readings only the historical dictionary gives stay out of the
        // line and are kept in the notes.
        const QStringList old = rare.value(c);
        const QString zs =
            old.isEmpty() ? QString() : QStringLiteral("《汉语大字典》另收读音：") + old.join(QChar(u'、'));
        if (!s.db().run(QStringLiteral("INSERT INTO py (hz, py, dyz, zs) VALUES (?, ?, ?, ?)"),
                        {QString::fromUcs4(&c, 1), r.first(), dyz, zs}, error))
            return false;
        ++n;
    }
    if (!tx.commit())
        return commitFailed(s, error);
    if (report)
        *report << QStringLiteral("拼音 py 填入 %1 字").arg(n);
    return true;
}

bool seedStarter(store::Store &s, const QString &corpusDir, QStringList *report, QString *error)
{
    const QList<CorpusFile> files = starterFiles(corpusDir);
    if (files.isEmpty()) {
        if (report)
            *report << QStringLiteral("找不到 chinese-poetry 诗词包（%1），起步诗库未填入")
                           .arg(corpusDir.isEmpty() ? QStringLiteral("未指定 --corpus") : corpusDir);
        return true;
    }
    T2S conv;
    if (!conv.ok()) {
        if (report)
            *report << conv.error() + QStringLiteral("，起步诗库未填入");
        return true;
    }
    ToneMap tones;
    if (!loadTones(s, &tones, error))
        return false;
    const QHash<QString, QString> profiles = readProfiles(corpusDir, conv);
    // The anthologies' poems, the ci with the text of the full 宋词 files
    // where the anthology's file lost characters.
    QList<Poem> poems;
    int restored = 0;
    QList<Poem> fullCi;
    bool fullRead = false;
    for (const CorpusFile &f : files) {
        FileResult r = readCorpusFile(f, conv, tones);
        if (!r.error.isEmpty()) {
            if (report)
                *report << QStringLiteral("%1：%2").arg(QFileInfo(f.path).fileName(), r.error);
            continue;
        }
        if (f.kind == CorpusFile::Ci) {
            if (!fullRead) {
                fullRead = true;
                for (const CorpusFile &c : corpusFiles(corpusDir))
                    if (c.kind == CorpusFile::Ci && c.source == QStringLiteral("全宋词"))
                        fullCi += readCorpusFile(c, conv, tones).poems;
            }
            restored += restoreFromFullCi(r.poems, fullCi);
        }
        poems += r.poems;
    }
    const int repeated = dropRepeatedPoems(poems);
    LibraryWriter writer(s);
    writer.setProfiles(&profiles);
    if (!writer.begin(error))
        return false;
    store::Transaction tx(s.db());
    for (const Poem &p : poems)
        if (writer.add(p, error) == LibraryWriter::Result::Failed)
            return false;
    if (!tx.commit())
        return commitFailed(s, error);
    // The line index and the pinyin of authors and titles.
    if (!store::verseindex::rebuild(s.db(), error) || !store::namepinyin::rebuild(s.db(), error))
        return false;
    if (report) {
        *report << QStringLiteral("起步诗库（唐诗三百首、宋词三百首）新增 %1 首，已有而略过 %2 首，新增作者 %3 位；"
                                  "选本中重复的 %4 首只收一次，%5 首词的文字取自全宋词（选本文件缺字）")
                       .arg(writer.added())
                       .arg(writer.duplicates())
                       .arg(writer.authorsAdded())
                       .arg(repeated)
                       .arg(restored);
        if (writer.cuts().total() > 0)
            *report << QStringLiteral("起步诗库：%1（题目的全文保留在考证中）").arg(writer.cuts().summary());
    }
    return true;
}

bool checkReference(const QString &dir, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(dir).isDir())
        return fail(QStringLiteral("参考数据包目录“%1”不存在").arg(dir));
    QStringList missing;
    for (const QString &name : referenceFiles())
        if (!QFileInfo(QDir(dir).filePath(name)).isReadable())
            missing << name;
    if (!missing.isEmpty())
        return fail(QStringLiteral("参考数据包目录“%1”中缺少 %2").arg(dir, missing.join(QChar(u'、'))));
    QFile tsv(QDir(dir).filePath(QStringLiteral("poemyl.tsv")));
    if (!tsv.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取 %1").arg(tsv.fileName()));
    const QStringList header = QString::fromUtf8(tsv.readLine()).trimmed().split(QLatin1Char('\t'));
    if (header != rhymeHeader())
        return fail(QStringLiteral("%1 的表头不是“%2”").arg(tsv.fileName(), rhymeHeader().join(QLatin1Char('\t'))));
    return true;
}

QStringList referenceFiles()
{
    return {QStringLiteral("poemyl.tsv"), QStringLiteral("poemcp.jsonl"), QStringLiteral("平水韵部.txt"),
            QStringLiteral("词韵简编.txt")};
}

bool seed(store::Store &s, const SeedOptions &o, QStringList *report, QString *error)
{
    auto step = [&](const QString &what) {
        if (o.progress)
            o.progress(what);
    };
    const QString ref = o.referenceDir;
    // A pack named but not there stops before anything is written.
    if (!ref.isEmpty() && !checkReference(ref, error))
        return false;
    step(QStringLiteral("正在填入类别、体裁、备份表与设置……"));
    if (!seedLists(s, report, error))
        return false;

    FieldCuts articleCuts;
    if (ref.isEmpty()) {
        if (report)
            *report << QStringLiteral(
                "未指定参考数据包（--reference 目录）：韵表 poemyl、词牌 poemcp 与韵书文章均未填入");
    } else {
        step(QStringLiteral("正在填入韵表 poemyl……"));
        if (!seedRhymeTable(s, ref + QStringLiteral("/poemyl.tsv"), report, error))
            return false;
        step(QStringLiteral("正在填入两读字 poemld……"));
        if (!seedTwoReadings(s, ref + QStringLiteral("/两读.tsv"), report, error))
            return false;
        step(QStringLiteral("正在填入词语读音 poemcy……"));
        if (!seedWordReadings(s, ref + QStringLiteral("/词语读音.tsv"), report, error))
            return false;
        step(QStringLiteral("正在填入词牌 poemcp……"));
        if (!seedTunes(s, ref + QStringLiteral("/poemcp.jsonl"), tuneAliases(), report, error))
            return false;
        for (const QString &title : {QStringLiteral("平水韵部"), QStringLiteral("词韵简编")}) {
            QString content;
            if (!readText(ref + QLatin1Char('/') + title + QStringLiteral(".txt"), &content)) {
                if (report)
                    *report << QStringLiteral("找不到 %1.txt，文章“%1”未填入").arg(title);
                continue;
            }
            bool added = false;
            store::Transaction tx(s.db());
            if (!seedArticle(s, title, QStringLiteral("参考数据包"), content, &added, error, &articleCuts) ||
                !tx.commit())
                return commitFailed(s, error);
            if (report)
                *report << (added ? QStringLiteral("文章“%1”已填入").arg(title)
                                  : QStringLiteral("文章“%1”已有，保留不动").arg(title));
        }
    }

    {
        store::Transaction tx(s.db());
        int added = 0;
        for (const Article &a : ownArticles()) {
            bool one = false;
            if (!seedArticle(s, a.title, QStringLiteral("Qinvera"), a.content, &one, error, &articleCuts))
                return false;
            added += one;
        }
        if (!tx.commit())
            return commitFailed(s, error);
        if (report) {
            *report << QStringLiteral("诗词知识短文新增 %1 篇").arg(added);
            if (articleCuts.total() > 0)
                *report << QStringLiteral("文章 poemcs：%1").arg(articleCuts.summary());
        }
    }

    step(QStringLiteral("正在填入汉字拼音 py……"));
    if (!seedPinyin(s, o.unihanPath.isEmpty() ? store::pinyin::defaultUnihanPath() : o.unihanPath, report, error))
        return false;

    step(QStringLiteral("正在填入起步诗库……"));
    if (!seedStarter(s, o.corpusDir, report, error))
        return false;

    step(QStringLiteral("正在建立诗词索引……"));
    if (!store::buildPoemIndexes(s, error))
        return false;

    step(QStringLiteral("正在生成对仗词表 ctc……"));
    ParallelWordsSummary parallelWords;
    if (!buildParallelWords(s, &parallelWords, error))
        return false;
    if (report)
        *report
            << QStringLiteral("对仗词表 ctc：由 %1 首律诗得 %2 对").arg(parallelWords.poems).arg(parallelWords.pairs);
    return true;
}

}  // namespace qinvera::admin

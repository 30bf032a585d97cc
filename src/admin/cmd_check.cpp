// qinvera-admin check / tonemarks: the tonal checks and the tone-mark page
// of a poem in a text file (or standard input), printed as the program
// shows them: for a check the title on the first line, then the text.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "admin/commands.h"
#include "admin/options.h"
#include "composition/metre.h"
#include "composition/prosodyanalysis.h"
#include "composition/rhymetable.h"
#include "composition/versecheck.h"
#include "store/chinesescript.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/text.h"
#include "store/textfile.h"

namespace qinvera::admin {

namespace {

struct Options {
    QString genre, tune, user, file, scheme, batch;
    bool hasGenre = false, hasTune = false, hasUser = false, hasScheme = false, hasBatch = false;
    bool detailed = false, json = false;
};

// Parses the options; answers an error text, empty when fine.
QString parse(const QStringList &args, Options &o)
{
    OptionRules rules;
    rules.options = {
        {QStringLiteral("--genre"), true, QStringLiteral("--genre 后缺少体裁"), {}},
        {QStringLiteral("--tune"), true, QStringLiteral("--tune 后缺少词牌"), {}},
        {QStringLiteral("--batch"), true, QStringLiteral("--batch 后缺少文件"), {}},
        {QStringLiteral("--user"), true, QStringLiteral("--user 后缺少姓名"), {}},
        {QStringLiteral("--scheme"), true, QStringLiteral("--scheme 后缺少韵书（平水韵或中华新韵）"),
         [](const QString &scheme) {
             return scheme == QStringLiteral("平水韵") || scheme == QStringLiteral("中华新韵")
                        ? QString()
                        : QStringLiteral("--scheme 只能是“平水韵”或“中华新韵”");
         }},
        {QStringLiteral("--detailed"), false, {}, {}},
        {QStringLiteral("--json"), false, {}, {}},
    };
    // Whatever follows an option is its value, even "--json".
    rules.valueMayBeginWithDashes = true;
    rules.unknownOption = QStringLiteral("未知的选项“%1”");
    rules.plainArgument = [&o](const QString &a) {
        if (!o.file.isEmpty())
            return QStringLiteral("只能给出一个文件");
        o.file = a;
        return QString();
    };
    QHash<QString, QString> values;
    if (const QString refused = readOptions(args, rules, values); !refused.isEmpty())
        return refused;
    const auto take = [&values](const char *name, QString &into, bool &given) {
        const QString key = QString::fromLatin1(name);
        given = values.contains(key);
        into = values.value(key);
    };
    take("--genre", o.genre, o.hasGenre);
    take("--tune", o.tune, o.hasTune);
    take("--batch", o.batch, o.hasBatch);
    take("--user", o.user, o.hasUser);
    take("--scheme", o.scheme, o.hasScheme);
    o.detailed = values.contains(QStringLiteral("--detailed"));
    o.json = values.contains(QStringLiteral("--json"));
    if (o.file.isEmpty() && !o.hasBatch)
        return QStringLiteral("缺少文件（用 - 表示标准输入）");
    if (!o.file.isEmpty() && o.hasBatch)
        return QStringLiteral("--batch 不能再给出诗词文件");
    return {};
}

// A poem is read up to this size; a larger input (or an endless one, a
// device, a pipe that never ends) is refused.
constexpr qint64 kMaxPoemBytes = 1024 * 1024;

bool readContent(const QString &path, QString &content)
{
    QFile f;
    bool ok = path == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                         : (f.setFileName(path), f.open(QIODevice::ReadOnly));
    if (!ok) {
        err(QStringLiteral("无法读取文件“%1”：%2\n").arg(path, f.errorString()));
        return false;
    }
    QByteArray bytes;
    while (bytes.size() <= kMaxPoemBytes) {
        const QByteArray part = f.read(kMaxPoemBytes + 1 - bytes.size());
        if (part.isEmpty())
            break;
        bytes += part;
    }
    if (f.error() != QFileDevice::NoError) {
        err(QStringLiteral("无法读取文件“%1”：%2\n").arg(path, f.errorString()));
        return false;
    }
    if (bytes.size() > kMaxPoemBytes) {
        err(QStringLiteral("文件“%1”太大：一首诗词最多 %2 字节（1 MiB）\n").arg(path).arg(kMaxPoemBytes));
        return false;
    }
    // A poem to check is text, in whichever encoding its bytes are; a
    // binary file decodes to control characters that are no poem's.  (A
    // stray zero byte in a poem is no reason to refuse it: the page is
    // printed past it.)
    store::TextEncoding encoding = store::TextEncoding::Utf8;
    content = store::decodeText(bytes, &encoding);
    qsizetype controls = 0;
    for (const QChar c : std::as_const(content))
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            ++controls;
    if (controls >= 4 && controls * 100 >= content.size()) {
        err(QStringLiteral("文件“%1”不是文本文件（其中有 %2 个控制字符），没有校验\n").arg(path).arg(controls));
        return false;
    }
    err(store::readInEncoding(encoding) + QLatin1Char('\n'));
    content = store::text::normalizeLineBreaks(content);
    if (store::text::trimBlanks(content).trimmed().isEmpty()) {
        err(QStringLiteral("文件“%1”中没有诗词：它是空的，或只有空白\n").arg(path));
        return false;
    }
    // A text without one Chinese character is no poem to check or mark.
    const bool han = std::any_of(content.cbegin(), content.cend(),
                                 [](QChar c) { return c.script() == QChar::Script_Han || c.isSurrogate(); });
    if (!han) {
        err(QStringLiteral("文件“%1”中没有诗词：其中没有一个汉字\n").arg(path));
        return false;
    }
    return true;
}

bool openStore(store::Store &st)
{
    QString e;
    // A check only reads: the catalogue is opened read-only, without the
    // scratch tables no check uses.
    if (!st.openReadOnly(store::defaultHomeDir(), &e, store::Store::Scratch::None)) {
        err(QStringLiteral("无法打开数据库：%1\n").arg(e));
        return false;
    }
    // Read through a mapping of the file: a check reads a few hundred pages
    // once, and mapped they are neither read by a call each nor copied.
    (void)st.db().exec(QStringLiteral("PRAGMA mmap_size=268435456"));
    // Without the rhyme table every character would pass as unknown and a
    // check would find nothing wrong: refused instead.
    if (composition::RhymeTable::isEmptyIn(st)) {
        err(QStringLiteral("韵表 poemyl 是空的，无法判定平仄，未做校验。请先运行 qinvera-admin seed。\n"
                           "the rhyme table poemyl is empty: run qinvera-admin seed first\n"));
        return false;
    }
    return true;
}

// A report is a success; a refusal (genre or tune not checkable, wrong
// number of characters) is told by exit code 1 so that scripts see it.
bool isReport(const store::Message &m)
{
    return m.title == QStringLiteral("分析结果") || m.text.startsWith(QStringLiteral("韵脚分别是："));
}

// Writes UTF-8 bytes to standard output as they are.
void outBytes(const QByteArray &b)
{
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

QByteArray jsonLine(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'; }

// check --batch: one poem a line as JSON {"title", "genre" | "tune",
// "text"}; one result a line: the title, the report's title line and text,
// and "status" (the meaning of the exit code a single check would give:
// "report" 0, "refused" 1, "error" for a line that is no poem).  A bad line
// gets its error result and the run goes on; the exit code is 0 when every
// line gave a report, 1 otherwise.
int checkBatch(const Options &o)
{
    QFile f;
    const bool opened = o.batch == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                      : (f.setFileName(o.batch), f.open(QIODevice::ReadOnly));
    if (!opened) {
        err(QStringLiteral("无法读取文件“%1”：%2\n").arg(o.batch, f.errorString()));
        return 1;
    }
    store::Store st;
    if (!openStore(st))
        return 1;
    // Many poems: the whole rhyme table is read once, and each tune's
    // pattern once.
    const composition::RhymeTable &table = composition::RhymeTable::of(st);
    const composition::RhymeScheme scheme = o.scheme == QStringLiteral("中华新韵") ? composition::RhymeScheme::NewRhyme
                                                                                   : composition::RhymeScheme::Pingshui;
    const store::TextEquality equality = st.settings().equality();
    QHash<QString, QString> patterns;
    // The detailed analyses read their tables whole, at the first poem.
    std::unique_ptr<composition::DetailedAnalyser> analyser;
    bool allReports = true;
    qint64 lineNo = 0;
    // Each result goes out as soon as it is made: the run keeps no more than
    // one line in memory, however long the input.
    // One buffer for every line: a line is read up to one byte more than a
    // poem may have, so that a longer one is told.
    std::vector<char> buffer(size_t(kMaxPoemBytes + 2));
    const auto readLine = [&](QByteArray &into) {
        const qint64 n = f.readLine(buffer.data(), qint64(buffer.size()));
        into = n > 0 ? QByteArray::fromRawData(buffer.data(), qsizetype(n)) : QByteArray();
        return n > 0;
    };
    QByteArray line;
    for (;;) {
        if (!readLine(line))
            break;
        ++lineNo;
        const bool whole = line.endsWith('\n') || f.atEnd();
        const bool blank = line.trimmed().isEmpty();
        if (!whole) {  // longer than a poem may be: skipped to its end (the buffer is read over)
            QByteArray rest;
            while (!f.atEnd() && readLine(rest) && !rest.endsWith('\n')) {
            }
        }
        if (blank)
            continue;
        QJsonObject result{{QStringLiteral("line"), lineNo}};
        const auto fail = [&](const QString &why) {
            result.insert(QStringLiteral("status"), QStringLiteral("error"));
            result.insert(QStringLiteral("error"), why);
            allReports = false;
            outBytes(jsonLine(result));
        };
        if (!whole) {
            fail(QStringLiteral("这一行太长：一首诗词最多 %1 字节（1 MiB）").arg(kMaxPoemBytes));
            continue;
        }
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &pe);
        if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
            fail(QStringLiteral("这一行不是 JSON 对象：%1")
                     .arg(pe.error != QJsonParseError::NoError ? pe.errorString() : QStringLiteral("不是对象")));
            continue;
        }
        const QJsonObject in = doc.object();
        const QString title = in.value(QLatin1String("title")).toString();
        result.insert(QStringLiteral("title"), title);
        const bool hasGenre = in.contains(QLatin1String("genre")), hasTune = in.contains(QLatin1String("tune"));
        const QString text =
            store::text::trimBlanks(store::text::normalizeLineBreaks(in.value(QLatin1String("text")).toString()));
        if (hasGenre == hasTune) {
            fail(QStringLiteral("须给出 genre 或 tune（二者选一）"));
            continue;
        }
        if (text.trimmed().isEmpty()) {
            fail(QStringLiteral("没有诗词：text 是空的，或只有空白"));
            continue;
        }
        if (o.detailed) {
            if (!analyser)
                analyser = std::make_unique<composition::DetailedAnalyser>(st, scheme);
            const composition::Analysis a =
                hasGenre ? analyser->analyse(text, store::text::trimBlanks(in.value(QLatin1String("genre")).toString()),
                                             QString())
                         : analyser->analyse(text, QStringLiteral("词"), in.value(QLatin1String("tune")).toString());
            const bool report = a.verdict != composition::Verdict::Refused;
            allReports = allReports && report;
            const QJsonObject analysis = composition::analysisJsonObject(a);
            for (auto it = analysis.begin(); it != analysis.end(); ++it)
                result.insert(it.key(), it.value());
            result.insert(QStringLiteral("report"), composition::analysisText(a, scheme));
            result.insert(QStringLiteral("status"), report ? QStringLiteral("report") : QStringLiteral("refused"));
            outBytes(jsonLine(result));
            continue;
        }
        store::Message m;
        if (hasGenre) {
            m = composition::regulatedVerseReport(
                table, text, store::text::trimBlanks(in.value(QLatin1String("genre")).toString()), equality);
        } else {
            const QString tune = in.value(QLatin1String("tune")).toString();
            auto p = patterns.constFind(tune);
            if (p == patterns.cend())
                p = patterns.insert(tune, composition::tunePattern(st, tune));
            m = composition::ciReport(table, text, p.value());
        }
        const bool report = isReport(m);
        allReports = allReports && report;
        result.insert(QStringLiteral("reportTitle"), m.title);
        result.insert(QStringLiteral("report"), m.text);
        result.insert(QStringLiteral("status"), report ? QStringLiteral("report") : QStringLiteral("refused"));
        outBytes(jsonLine(result));
    }
    return allReports ? 0 : 1;
}

// The poem of `path` and the home's store opened; false (the reason shown)
// when either fails.
bool readPoemAndOpenStore(const QString &path, QString &content, store::Store &st)
{
    return readContent(path, content) && openStore(st);
}

// A report written whole, ending in a line break.
void outReport(QString shown)
{
    if (!shown.endsWith(QLatin1Char('\n')))
        shown += QLatin1Char('\n');
    out(shown);
}

}  // namespace

int cmdCheck(const QStringList &args)
{
    Options o;
    QString e = parse(args, o);
    if (e.isEmpty() && o.hasBatch) {
        if (o.hasGenre || o.hasTune)
            e = QStringLiteral("--batch 的每一行自带 genre 或 tune，不再用 --genre/--tune");
        else if (o.hasUser)
            e = QStringLiteral("--batch 不用 --user（姓名只用于平仄标注页）");
        else if ((o.json || o.hasScheme) && !o.detailed)
            e = QStringLiteral("--json 与 --scheme 只用于 --detailed");
        else
            return checkBatch(o);
    }
    if (e.isEmpty() && o.hasGenre == o.hasTune)
        e = QStringLiteral("请给出 --genre 体裁 或 --tune 词牌（二者选一）");
    if (e.isEmpty() && (o.json || o.hasScheme) && !o.detailed)
        e = QStringLiteral("--json 与 --scheme 只用于 --detailed");
    if (!e.isEmpty()) {
        err(e + QStringLiteral("\n用法：qinvera-admin check (--genre 体裁 | --tune 词牌) [--detailed [--json] "
                               "[--scheme 平水韵|中华新韵]] "
                               "[--user 姓名] 文件|-\n"
                               "      qinvera-admin check --batch 文件|-   （每行一首，JSON）\n"));
        return kExitUsage;
    }
    QString content;
    store::Store st;
    if (!readPoemAndOpenStore(o.file, content, st))
        return 1;
    const QString text = store::text::trimBlanks(content);
    if (o.detailed) {
        const composition::RhymeScheme scheme = o.scheme == QStringLiteral("中华新韵")
                                                    ? composition::RhymeScheme::NewRhyme
                                                    : composition::RhymeScheme::Pingshui;
        // One poem: only its characters' records and its tune's forms are read.
        const composition::Analysis a =
            o.hasGenre
                ? composition::detailedAnalysisOfOne(st, text, store::text::trimBlanks(o.genre), QString(), scheme)
                : composition::detailedAnalysisOfOne(st, text, QStringLiteral("词"), o.tune, scheme);
        outReport(o.json ? composition::analysisJson(a) : composition::analysisText(a, scheme));
        return a.verdict == composition::Verdict::Refused ? 1 : 0;
    }
    // One poem: only the rhyme records of its characters are read.
    const composition::RhymeTable table = composition::RhymeTable::loadFor(st, text);
    const store::Message m =
        o.hasGenre
            ? composition::regulatedVerseReport(table, text, store::text::trimBlanks(o.genre), st.settings().equality())
            : composition::ciReport(table, text, composition::tunePattern(st, o.tune));
    outReport(m.title + QLatin1Char('\n') + m.text);
    return isReport(m) ? 0 : 1;
}

int cmdToneMarks(const QStringList &args)
{
    Options o;
    const QString e = parse(args, o);
    if (!e.isEmpty() || o.hasTune) {
        err((e.isEmpty() ? QStringLiteral("tonemarks 不用 --tune") : e) +
            QStringLiteral("\n用法：qinvera-admin tonemarks [--genre 体裁] [--user 姓名] 文件|-\n"));
        return kExitUsage;
    }
    QString content;
    store::Store st;
    if (!readPoemAndOpenStore(o.file, content, st))
        return 1;
    // The rhyme table holds simplified characters: a poem typed in
    // traditional ones is marked in its simplified form.
    content = store::script::toSimplified(content);
    const QString user = o.hasUser ? o.user : st.systemSettings().values().member;
    out(composition::toneMarkPage(composition::RhymeTable::loadFor(st, content), user, content, o.genre));
    return 0;
}

}  // namespace qinvera::admin

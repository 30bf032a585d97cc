/*
 * Turns the JSON files of a poem corpus into poems in simplified characters with era, genre and
 * source, and reads author profiles from the same folder. corpusFiles() and starterFiles() pair
 * the paths that exist with a kind; readCorpusFile() uses the kind to choose fields and genre, and
 * sends a whole file through T2S as one string packed with separator bytes. Where the kind does
 * not settle the genre, it comes from tags or from line shape and tones. dropRepeatedPoems() and
 * restoreFromFullCi() compare authors and characters exactly as stored, so they need poems that
 * are already converted and cleaned.
 */
#include "admin/corpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <opencc/opencc.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "store/text.h"

namespace qinvera::admin {

// ------------------------------------------------------------------ OpenCC

T2S::T2S()
{
    opencc_t h = opencc_open("t2s.json");
    // opencc_open() reports failure as -1 cast to its handle type, not as null. The bare name
    // leaves the search to OpenCC; the absolute path is the second try.
    if (h == reinterpret_cast<opencc_t>(-1))
        h = opencc_open("/usr/share/opencc/t2s.json");
    if (h == reinterpret_cast<opencc_t>(-1)) {
        m_error = QStringLiteral("无法打开 OpenCC 繁简转换配置 t2s.json：%1").arg(QString::fromUtf8(opencc_error()));
        return;
    }
    // Reached only with a good handle: after a failure m_handle stays null, which is what ok(),
    // convert() and the destructor test.
    m_handle = h;
}

T2S::~T2S()
{
    if (m_handle)
        opencc_close(static_cast<opencc_t>(m_handle));
}

QByteArray T2S::convert(const QByteArray &utf8)
{
    // Without a handle the text comes back unconverted and no failure is counted, so a caller has
    // to ask ok() to tell the two cases apart.
    if (!m_handle || utf8.isEmpty())
        return utf8;
    if (!utf8.contains('\0'))
        return convertPiece(utf8);
    // OpenCC answers a C string: the text is converted between its zero
    // bytes, which stay where they are.
    QByteArray r;
    r.reserve(utf8.size());
    qsizetype from = 0;
    // "甲\0乙\0" runs three rounds: 甲 and a zero, 乙 and a zero, then the empty rest, which
    // convertPiece() hands straight back before the loop ends.
    for (;;) {
        const qsizetype nul = utf8.indexOf('\0', from);
        r += convertPiece(utf8.mid(from, (nul < 0 ? utf8.size() : nul) - from));
        if (nul < 0)
            break;
        r += '\0';
        from = nul + 1;
    }
    return r;
}

QByteArray T2S::convertPiece(const QByteArray &utf8)
{
    if (utf8.isEmpty())
        return utf8;
    char *out = opencc_convert_utf8(static_cast<opencc_t>(m_handle), utf8.constData(), size_t(utf8.size()));
    if (!out) {
        // The count grows with each refusal, while m_failure holds only the latest reason;
        // takeFailures() reports both and clears them.
        ++m_failures;
        m_failure = QString::fromUtf8(opencc_error());
        return utf8;
    }
    // Copies up to the terminating zero. The buffer belongs to OpenCC, so the copy must be made
    // before it is freed, and it has to be freed by OpenCC's own function.
    QByteArray r(out);
    opencc_convert_utf8_free(out);
    return r;
}

// ------------------------------------------------------------------- text

QString cleanText(const QString &s)
{
    QString r = s;
    r.replace(QChar(0x30FB), QChar(0x00B7));  // ・
    r.replace(QChar(0x2022), QChar(0x00B7));  // •
    r.replace(QChar(0x2027), QChar(0x00B7));  // ‧
    r.replace(QChar(0xFF65), QChar(0x00B7));  // ･
    // The ideographic space becomes a plain blank, the one withoutSection() looks for inside a
    // title.
    r.replace(QChar(0x3000), QLatin1Char(' '));
    return store::text::trimBlanks(r.trimmed());
}

// Walks the text as UCS-4, so a rare character outside the basic plane counts as one and not as
// two. "床前明月光，疑是地上霜。" gives two lines of five; a character that is neither a break nor Chinese is
// dropped without ending the line.
QList<QList<char32_t>> verseLines(const QString &content)
{
    static const std::u32string breaks = U"，。？！；：、,.?!;:\n\r";
    QList<QList<char32_t>> lines;
    QList<char32_t> cur;
    for (const char32_t c : content.toUcs4()) {
        if (breaks.find(c) != std::u32string::npos) {
            // Two breaks in a row, such as "。" and a line feed, must not leave an empty line:
            // shapeGenre() compares line lengths and counts lines.
            if (!cur.isEmpty())
                lines << cur;
            cur.clear();
        } else if (store::text::isHan(c) || c == U'□') {
            // □ is kept beside the Chinese characters, so a line that contains it still has its
            // full length of five or seven.
            cur << c;
        }
    }
    if (!cur.isEmpty())
        lines << cur;
    return lines;
}

namespace {

// 1 level, 2 oblique, 0 unknown or both.
int toneOf(const ToneMap &tones, char32_t c)
{
    // A character missing from the map yields a null QChar, which matches neither tone and so ends
    // as 0.
    const QChar t = tones.value(c);
    if (t == QChar(u'平'))
        return 1;
    if (t == QChar(u'仄'))
        return 2;
    return 0;
}

// Checks the rules of regulated verse that can be checked without the
// rhyme groups: the even positions alternate within a line, the second
// character is opposed within a couplet and joined across couplets, and the
// couplets end on a level tone.  True when most checks pass.
bool keepsTonalRules(const QList<QList<char32_t>> &lines, const ToneMap &tones)
{
    // Needs at least one line, all of the same length of five or seven: the indexes below are
    // taken from the first line without a check. shapeGenre() makes sure of this before it calls.
    int checks = 0, pass = 0;
    auto compare = [&](int a, int b, bool same) {
        // A pair with an unknown tone is left out altogether; it neither passes nor counts against
        // the poem.
        if (a && b) {
            ++checks;
            pass += (a == b) == same;
        }
    };
    const int n = int(lines.size());
    const int len = int(lines[0].size());
    for (int i = 0; i < n; ++i) {
        const auto &l = lines[i];
        // Positions count from 0, so p = 1 is the second character. A line of five compares
        // characters 2 and 4; a line of seven compares 2 with 4 and 4 with 6.
        for (int p = 1; p + 2 < len; p += 2)
            compare(toneOf(tones, l[p]), toneOf(tones, l[p + 2]), false);
        // Odd indexes are the closing lines of couplets. Here the line is compared back to its
        // opening line, its last character is tested for a level tone, and it is compared forward
        // to the opening line of the next couplet, if there is one.
        if (i % 2 == 1) {
            compare(toneOf(tones, lines[i - 1][1]), toneOf(tones, l[1]), false);
            const int end = toneOf(tones, l[len - 1]);
            if (end) {
                ++checks;
                pass += end == 1;
            }
            if (i + 1 < n)
                compare(toneOf(tones, l[1]), toneOf(tones, lines[i + 1][1]), true);
        }
    }
    // At least four usable checks, so that a poem of mostly unknown tones is not accepted on one
    // or two, and four fifths of them passed. Eight lines of five with all tones known give 8 + 4
    // + 4 + 3 = 19 checks, of which 16 must pass.
    return checks >= 4 && pass * 5 >= checks * 4;
}

}  // namespace

QString shapeGenre(const QString &content, const ToneMap &tones)
{
    const auto lines = verseLines(content);
    if (lines.isEmpty())
        return QString();
    const qsizetype len = lines[0].size();
    const bool even = std::all_of(lines.begin(), lines.end(), [&](const auto &l) { return l.size() == len; });
    if (!even)
        return QStringLiteral("杂言");
    if (len == 4)
        return QStringLiteral("四言");
    // Length 4 is already settled, so this takes what is not 5 or 7: one to three characters and
    // eight or more are 杂言, six is 六言.
    if (len != 5 && len != 7)
        return len < 4 ? QStringLiteral("杂言") : (len == 6 ? QStringLiteral("六言") : QStringLiteral("杂言"));
    const QString w = len == 5 ? QStringLiteral("五") : QStringLiteral("七");
    const qsizetype n = lines.size();
    // Four lines are 绝 by count alone; the tones are not consulted.
    if (n == 4)
        return w + QStringLiteral("绝");
    // The count is tested before the tones. Eight lines that pass are 律, ten or more are 排; six
    // lines, an odd number or failed tones fall through to 古.
    if (n % 2 == 0 && n >= 8 && keepsTonalRules(lines, tones))
        return w + (n == 8 ? QStringLiteral("律") : QStringLiteral("排"));
    return w + QStringLiteral("古");
}

QString genreFromTags(const QStringList &tags)
{
    static const QList<QPair<QString, QString>> map = {
        {QStringLiteral("五言绝句"), QStringLiteral("五绝")}, {QStringLiteral("七言绝句"), QStringLiteral("七绝")},
        {QStringLiteral("五言律诗"), QStringLiteral("五律")}, {QStringLiteral("七言律诗"), QStringLiteral("七律")},
        {QStringLiteral("五言排律"), QStringLiteral("五排")}, {QStringLiteral("七言排律"), QStringLiteral("七排")},
        {QStringLiteral("五言古诗"), QStringLiteral("五古")}, {QStringLiteral("七言古诗"), QStringLiteral("七古")},
        {QStringLiteral("乐府"), QStringLiteral("乐府")}};
    // The order of the table decides, not that of the tags: a poem tagged both 乐府 and 五言绝句 is 五绝,
    // because 乐府 stands last.
    for (const auto &m : map)
        if (tags.contains(m.first))
            return m.second;
    return QString();
}

QString categoryFromTags(const QStringList &tags)
{
    // The first tag that names a category of the list, or a synonym of one.
    static const QList<QPair<QString, QString>> map = {
        {QStringLiteral("边塞"), QStringLiteral("边塞")},     {QStringLiteral("战争"), QStringLiteral("边塞")},
        {QStringLiteral("送别"), QStringLiteral("送别")},     {QStringLiteral("离别"), QStringLiteral("送别")},
        {QStringLiteral("惜别"), QStringLiteral("送别")},     {QStringLiteral("友情"), QStringLiteral("送别")},
        {QStringLiteral("思乡"), QStringLiteral("思乡")},     {QStringLiteral("羁旅"), QStringLiteral("羁旅")},
        {QStringLiteral("闺怨"), QStringLiteral("闺怨")},     {QStringLiteral("宫怨"), QStringLiteral("闺怨")},
        {QStringLiteral("爱情"), QStringLiteral("爱情")},     {QStringLiteral("相思"), QStringLiteral("爱情")},
        {QStringLiteral("怀古"), QStringLiteral("怀古")},     {QStringLiteral("咏史怀古"), QStringLiteral("怀古")},
        {QStringLiteral("咏史"), QStringLiteral("咏史")},     {QStringLiteral("咏物"), QStringLiteral("咏物")},
        {QStringLiteral("咏物诗"), QStringLiteral("咏物")},   {QStringLiteral("田园"), QStringLiteral("田园")},
        {QStringLiteral("归隐"), QStringLiteral("田园")},     {QStringLiteral("山水"), QStringLiteral("山水")},
        {QStringLiteral("写景"), QStringLiteral("山水")},     {QStringLiteral("哲理"), QStringLiteral("哲理")},
        {QStringLiteral("悼亡"), QStringLiteral("悼亡")},     {QStringLiteral("怀人"), QStringLiteral("怀人")},
        {QStringLiteral("思念"), QStringLiteral("怀人")},     {QStringLiteral("忧国忧民"), QStringLiteral("忧国")},
        {QStringLiteral("爱国"), QStringLiteral("忧国")},     {QStringLiteral("讽刺"), QStringLiteral("讽喻")},
        {QStringLiteral("中秋"), QStringLiteral("节令")},     {QStringLiteral("春节"), QStringLiteral("节令")},
        {QStringLiteral("宴饮"), QStringLiteral("宴饮")},     {QStringLiteral("饮酒"), QStringLiteral("宴饮")},
        {QStringLiteral("抒怀"), QStringLiteral("抒怀")},     {QStringLiteral("抒情"), QStringLiteral("抒怀")},
        {QStringLiteral("怀才不遇"), QStringLiteral("抒怀")}, {QStringLiteral("伤怀"), QStringLiteral("抒怀")}};
    // Tags are the outer loop, so here their own order decides, unlike in genreFromTags(): 写景
    // before 送别 gives 山水.
    for (const QString &t : tags)
        for (const auto &m : map)
            if (t == m.first)
                return m.second;
    return QString();
}

// ------------------------------------------------------------------ files

QString distDir(const QString &root)
{
    // The quantangshi folder is the mark of a dist folder, looked for first one level down and
    // then in `root` itself. With neither, the empty answer makes the callers return empty
    // results.
    if (QFileInfo::exists(root + QStringLiteral("/dist/quantangshi")))
        return root + QStringLiteral("/dist");
    if (QFileInfo::exists(root + QStringLiteral("/quantangshi")))
        return root;
    return QString();
}

namespace {

// The numbered files of a folder (prefix.N.json) in the order of N.
QStringList numbered(const QString &dir, const QString &prefix)
{
    QDir d(dir);
    QStringList files = d.entryList({prefix + QStringLiteral(".*.json")}, QDir::Files);
    QList<QPair<qint64, QString>> keyed;
    for (const QString &f : files) {
        bool ok = false;
        // "poet.tang.1000.json" loses the prefix and its dot, then the five characters of ".json",
        // leaving 1000. A name whose middle is not a plain number is skipped, as "2019y" is in
        // "ci.song.2019y.json".
        const qint64 n = f.mid(prefix.size() + 1).chopped(5).toLongLong(&ok);
        if (ok)
            keyed.append({n, f});
    }
    // Pairs sort by number first, so 2000 comes before 10000; sorted as text they would be the
    // other way round.
    std::sort(keyed.begin(), keyed.end());
    QStringList out;
    for (const auto &k : keyed)
        out << d.filePath(k.second);
    return out;
}

}  // namespace

QList<CorpusFile> corpusFiles(const QString &root)
{
    const QString dist = distDir(root);
    QList<CorpusFile> out;
    if (dist.isEmpty())
        return out;
    // A path that does not exist is left out silently, so a partial package still gives a list.
    // The order of the calls below is the order of the result.
    auto add = [&](const QString &path, CorpusFile::Kind kind, const QString &era, const QString &source) {
        if (QFileInfo::exists(path))
            out.append(CorpusFile{path, kind, era, source});
    };
    for (const QString &f : numbered(dist + QStringLiteral("/quantangshi"), QStringLiteral("poet.tang")))
        add(f, CorpusFile::Shi, QStringLiteral("唐"), QStringLiteral("全唐诗"));
    add(dist + QStringLiteral("/quantangshi/唐诗补录.json"), CorpusFile::Shi, QStringLiteral("唐"),
        QStringLiteral("唐诗补录"));
    for (const QString &f : numbered(dist + QStringLiteral("/quantangshi"), QStringLiteral("poet.song")))
        add(f, CorpusFile::Shi, QStringLiteral("宋"), QStringLiteral("全宋诗"));
    for (const QString &f : numbered(dist + QStringLiteral("/songci"), QStringLiteral("ci.song")))
        add(f, CorpusFile::Ci, QStringLiteral("宋"), QStringLiteral("全宋词"));
    // Added by name because numbered() passes over it: "2019y" does not parse as a number.
    add(dist + QStringLiteral("/songci/ci.song.2019y.json"), CorpusFile::Ci, QStringLiteral("宋"),
        QStringLiteral("全宋词"));
    const QStringList juan = QDir(dist + QStringLiteral("/wudaishici/huajianji"))
                                 .entryList({QStringLiteral("huajianji-*-juan.json")}, QDir::Files, QDir::Name);
    for (const QString &f : juan)
        add(dist + QStringLiteral("/wudaishici/huajianji/") + f, CorpusFile::Ci, QStringLiteral("五代"),
            QStringLiteral("花间集"));
    add(dist + QStringLiteral("/wudaishici/nantang/poetrys.json"), CorpusFile::Ci, QStringLiteral("五代"),
        QStringLiteral("南唐二主词"));
    add(dist + QStringLiteral("/yuanqu/yuanqu.json"), CorpusFile::Qu, QStringLiteral("元"), QStringLiteral("元曲"));
    add(dist + QStringLiteral("/shijing/shijing.json"), CorpusFile::Shijing, QStringLiteral("先秦"),
        QStringLiteral("诗经"));
    add(dist + QStringLiteral("/chuci/chuci.json"), CorpusFile::Chuci, QStringLiteral("先秦"), QStringLiteral("楚辞"));
    add(dist + QStringLiteral("/caocaoshiji/caocao.json"), CorpusFile::Shi, QStringLiteral("汉"),
        QStringLiteral("曹操诗集"));
    add(dist + QStringLiteral("/nalanxingde/纳兰性德诗集.json"), CorpusFile::Ci, QStringLiteral("清"),
        QStringLiteral("纳兰性德诗集"));
    add(dist + QStringLiteral("/shuimotangshi/shuimotangshi.json"), CorpusFile::Shi, QStringLiteral("唐"),
        QStringLiteral("水墨唐诗"));
    return out;
}

QList<CorpusFile> starterFiles(const QString &root)
{
    const QString dist = distDir(root);
    QList<CorpusFile> out;
    if (dist.isEmpty())
        return out;
    const QString tang = dist + QStringLiteral("/quantangshi/唐诗三百首.json");
    const QString song = dist + QStringLiteral("/songci/宋词三百首.json");
    // Tagged makes readCorpusFile() take the genre from the tags before trying the shape, and it
    // is the one kind that fills in a category.
    if (QFileInfo::exists(tang))
        out.append(CorpusFile{tang, CorpusFile::Tagged, QStringLiteral("唐"), QStringLiteral("唐诗三百首")});
    if (QFileInfo::exists(song))
        out.append(CorpusFile{song, CorpusFile::Ci, QStringLiteral("宋"), QStringLiteral("宋词三百首")});
    return out;
}

namespace {

// A string is returned as it stands. An array is joined with line feeds, its entries trimmed and
// the blank ones dropped; a missing value counts as an empty array and gives an empty text.
QString joinLines(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    QStringList parts;
    for (const QJsonValue &x : v.toArray()) {
        const QString s = store::text::trimBlanks(x.toString().trimmed());
        if (!s.isEmpty())
            parts << s;
    }
    return parts.join(QLatin1Char('\n'));
}

// Fields of one raw poem before conversion.
struct Raw {
    QString title, author, content, notes, extraSource;
    // Not sent through the converter: the tag tables are compared with the tags as the file has
    // them.
    QStringList tags;
    QString printedTitle, printedAuthor, printedContent;  // before the conversion
};

// Keeps the title, author and text of `w` as its source printed them when
// the conversion changed any of them, cleaned as the converted ones are.
void keepPrintedText(const Raw &w, Poem &p)
{
    QString title = cleanText(w.printedTitle), author = cleanText(w.printedAuthor);
    const QString content = store::text::normalizeLineBreaks(w.printedContent).trimmed();
    if (author.isEmpty())
        author = QStringLiteral("佚名");
    if (title.isEmpty())
        title = QStringLiteral("无题");
    // With nothing changed the printed fields stay empty and hasPrintedText() is false. Otherwise
    // all three are set, even when only one differs.
    if (title == p.title && author == p.author && content == p.content)
        return;
    p.printedTitle = title;
    p.printedAuthor = author;
    p.printedContent = content;
}

// Separators for packing many fields into one text for the converter. Both are single control
// bytes that cannot occur inside a multi-byte UTF-8 character, and they are removed from each
// field before packing, so the split afterwards finds only those put in here.
constexpr char kField = '\x1f';
constexpr char kRecord = '\x1e';

}  // namespace

FileResult readCorpusFile(const CorpusFile &f, T2S &conv, const ToneMap &tones)
{
    FileResult r;
    QFile file(f.path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("无法打开文件");
        return r;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isArray()) {
        r.error = pe.error != QJsonParseError::NoError ? QStringLiteral("JSON 格式错误：%1").arg(pe.errorString())
                                                       : QStringLiteral("不是诗词列表");
        return r;
    }
    const QJsonArray arr = doc.array();
    QList<Raw> raws;
    raws.reserve(arr.size());
    QByteArray packed;
    for (const QJsonValue &v : arr) {
        const QJsonObject o = v.toObject();
        Raw w;
        w.author = o.value(QLatin1String("author")).toString();
        w.title = o.value(QLatin1String("title")).toString();
        QJsonValue body = o.value(QLatin1String("paragraphs"));
        // The text stands under one of three names, depending on the file. Only an absent key
        // moves on to the next name; an empty list under "paragraphs" is taken as the text.
        if (body.isUndefined())
            body = o.value(QLatin1String("content"));
        if (body.isUndefined())
            body = o.value(QLatin1String("para"));
        w.content = joinLines(body);
        w.notes = joinLines(o.value(QLatin1String("notes")));
        // A prologue replaces the notes, even when the entry has both.
        if (o.contains(QLatin1String("prologue")))
            w.notes = o.value(QLatin1String("prologue")).toString();
        for (const QJsonValue &t : o.value(QLatin1String("tags")).toArray())
            w.tags << t.toString();
        if (f.kind == CorpusFile::Ci) {
            const QString tune = o.value(QLatin1String("rhythmic")).toString();
            // The tune goes in front of the title unless the title already contains it: 浣溪沙 with
            // the title 春恨 becomes 浣溪沙·春恨, and with no title it stands alone.
            if (!tune.isEmpty() && !w.title.contains(tune))
                w.title = w.title.isEmpty() ? tune : tune + QStringLiteral("·") + w.title;
        } else if (f.kind == CorpusFile::Shijing) {
            // Chapter and section end up in the source, as in 诗经·国风·周南. They travel through the
            // converter with the other fields.
            w.extraSource =
                QStringList{o.value(QLatin1String("chapter")).toString(), o.value(QLatin1String("section")).toString()}
                    .join(QStringLiteral("·"));
        }
        // The order here is the index used after the conversion: 0 title, 1 author, 2 content, 3
        // notes, 4 extra source. A change in one place needs the same change in the other.
        for (const QString *s : {&w.title, &w.author, &w.content, &w.notes, &w.extraSource}) {
            QString clean = *s;
            clean.remove(QLatin1Char(kField));
            clean.remove(QLatin1Char(kRecord));
            packed += clean.toUtf8();
            packed += kField;
        }
        packed += kRecord;
        raws << w;
    }
    // One conversion for the whole file.
    const QList<QByteArray> records = conv.convert(packed).split(kRecord);
    // takeFailures() also resets the count, so a refusal in this file does not make the next one
    // read with the same converter fail too.
    if (conv.failures() > 0) {
        // Text left traditional would pass for converted: the file is refused.
        r.error = conv.takeFailures();
        return r;
    }
    // Runs over the raw poems, not the records: each record ends in a separator, so the split
    // leaves one empty record after the last poem.
    for (int i = 0; i < raws.size(); ++i) {
        Raw &w = raws[i];
        if (i < records.size()) {
            const QList<QByteArray> fs = records[i].split(kField);
            // Each field ends in a separator as well, so a whole record splits into six parts, the
            // last one empty. With fewer than five the poem keeps its text as read.
            if (fs.size() >= 5) {
                // The printed text has to be saved before the lines below overwrite it with the
                // converted one.
                w.printedTitle = w.title;
                w.printedAuthor = w.author;
                w.printedContent = w.content;
                w.title = QString::fromUtf8(fs[0]);
                w.author = QString::fromUtf8(fs[1]);
                w.content = QString::fromUtf8(fs[2]);
                w.notes = QString::fromUtf8(fs[3]);
                w.extraSource = QString::fromUtf8(fs[4]);
            }
        }
        Poem p;
        p.title = cleanText(w.title);
        p.author = cleanText(w.author);
        p.content = store::text::normalizeLineBreaks(w.content).trimmed();
        p.notes = w.notes.trimmed();
        p.era = f.era;
        p.source = w.extraSource.isEmpty() ? f.source : f.source + QStringLiteral("·") + cleanText(w.extraSource);
        if (p.content.isEmpty()) {
            r.rejected.append(
                {p.title.isEmpty() ? QStringLiteral("第%1首").arg(i + 1) : p.title, QStringLiteral("内容为空")});
            continue;
        }
        if (p.author.isEmpty())
            p.author = QStringLiteral("佚名");
        if (p.title.isEmpty())
            p.title = QStringLiteral("无题");
        if (!w.printedContent.isEmpty())
            keepPrintedText(w, p);
        switch (f.kind) {
        case CorpusFile::Ci:
            p.genre = QStringLiteral("词");
            break;
        case CorpusFile::Qu:
            p.genre = QStringLiteral("散曲");
            break;
        case CorpusFile::Shijing:
            p.genre = QStringLiteral("四言");
            break;
        case CorpusFile::Chuci:
            p.genre = QStringLiteral("骚体");
            break;
        case CorpusFile::Tagged:
            p.genre = genreFromTags(w.tags);
            p.category = categoryFromTags(w.tags);
            // Tags that name no genre leave it to the shape of the lines.
            if (p.genre.isEmpty())
                p.genre = shapeGenre(p.content, tones);
            break;
        case CorpusFile::Shi:
            p.genre = shapeGenre(p.content, tones);
            break;
        }
        r.poems << p;
    }
    return r;
}

namespace {

// The letters of a text, without punctuation and blanks: two versions of a
// profile that differ only there are the same.
QString profileKey(const QString &s)
{
    QString k;
    k.reserve(s.size());
    // Works on UTF-16 units. Half of a surrogate pair is not a letter by itself, so the halves are
    // let through by name; otherwise rare characters would vanish from the key and different texts
    // could look equal.
    for (const QChar c : s)
        if (c.isLetterOrNumber() || c.isHighSurrogate() || c.isLowSurrogate())
            k += c;
    return k;
}

}  // namespace

QString mergeProfiles(const QStringList &texts)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{3000}]+"));
    QStringList pieces;
    // Each text is cut at its blanks, so several versions run together in one entry are compared
    // piece by piece, like versions from separate entries.
    for (const QString &t : texts)
        for (const QString &p : t.split(blanks, Qt::SkipEmptyParts))
            pieces << p;
    QStringList keys;
    for (const QString &p : pieces)
        keys << profileKey(p);
    QStringList kept;
    for (int i = 0; i < pieces.size(); ++i) {
        // A piece of punctuation alone has an empty key and is dropped as if covered.
        bool covered = keys[i].isEmpty();
        // With the pieces "字太白。", "字太白" and "字太白，陇西人" the first two are contained in the third,
        // which alone stays. Without the third, the first stays and covers the second; the j < i
        // condition is what keeps equal pieces from removing each other.
        for (int j = 0; j < pieces.size() && !covered; ++j) {
            if (j == i)
                continue;
            // Contained in a longer one, or equal to one that comes first.
            covered = keys[j].size() > keys[i].size() ? keys[j].contains(keys[i]) : (j < i && keys[j] == keys[i]);
        }
        if (!covered)
            kept << pieces[i];
    }
    return kept.join(QLatin1Char('\n'));
}

namespace {

// Converts a text of records (each ending in kRecord) as conv.convert()
// would: a big one in pieces at record boundaries, on helper threads with
// converters of their own, the first piece with `conv`.  The profiles of
// the Song poets are 3.5 MB: converting them alone would keep an import
// from writing for most of a second.
QByteArray convertInParts(const QByteArray &text, T2S &conv)
{
    constexpr qsizetype kPiece = 512 * 1024;
    // Whole pieces of 512 KiB, between one and six. A text of 1.2 MiB gives two; anything under 1
    // MiB stays on the calling thread.
    const int parts = int(std::clamp<qsizetype>(text.size() / kPiece, 1, 6));
    if (parts == 1)
        return conv.convert(text);
    std::vector<QByteArray> pieces;
    qsizetype from = 0;
    for (int k = 1; k <= parts && from < text.size(); ++k) {
        // Looks for the record end at or after the k-th equal share, or from the last cut if a
        // long record already ran past that share. The final part takes whatever is left, and the
        // loop stops early when the text is used up, so there can be fewer pieces than parts.
        qsizetype to = k == parts ? text.size() : text.indexOf(kRecord, std::max(from, text.size() * k / parts));
        // The cut falls just after the separator, so no record is split between two converters and
        // the joined pieces keep every separator.
        to = to < 0 ? text.size() : std::min(text.size(), to + 1);
        pieces.push_back(text.mid(from, to - from));
        from = to;
    }
    std::vector<QByteArray> out(pieces.size());
    // Both vectors have their full size before a thread starts, and each helper writes only its
    // own slot, so no lock is needed. The flags are char because the elements of a vector<bool>
    // may share a byte, which threads must not write at once.
    std::vector<char> done(pieces.size(), 0);
    std::vector<std::thread> helpers;
    for (size_t k = 1; k < pieces.size(); ++k)
        helpers.emplace_back([&, k] {
            T2S own;
            if (own.ok()) {
                out[k] = own.convert(pieces[k]);
                done[k] = 1;
            }
        });
    out[0] = conv.convert(pieces[0]);
    // The helpers hold references to the local vectors, so they must finish before the results are
    // read or the function returns. Destroying a std::thread that was not joined would end the
    // program.
    for (auto &h : helpers)
        h.join();
    QByteArray joined;
    joined.reserve(text.size() + text.size() / 4);
    // Slot 0 was converted on this thread and sets no flag. A helper whose converter did not open
    // leaves its flag at 0, and its piece is converted here with `conv`, which only this thread
    // uses.
    for (size_t k = 0; k < pieces.size(); ++k)
        joined += done[k] || k == 0 ? out[k] : conv.convert(pieces[k]);
    return joined;
}

}  // namespace

QHash<QString, QString> readProfiles(const QString &root, T2S &conv)
{
    QHash<QString, QString> out;
    const QString dist = distDir(root);
    if (dist.isEmpty())
        return out;
    const QStringList files = {dist + QStringLiteral("/quantangshi/authors.tang.json"),
                               dist + QStringLiteral("/quantangshi/authors.song.json"),
                               dist + QStringLiteral("/songci/author.song.json"),
                               dist + QStringLiteral("/wudaishici/nantang/authors.json")};
    // The order matters: the first file with a usable profile for an author wins. A file that
    // cannot be opened is skipped without a report.
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonArray arr = QJsonDocument::fromJson(f.readAll()).array();
        QByteArray packed;
        for (const QJsonValue &v : arr) {
            const QJsonObject o = v.toObject();
            QString desc = o.value(QLatin1String("desc")).toString();
            if (desc.isEmpty())
                desc = o.value(QLatin1String("description")).toString();
            QString name = o.value(QLatin1String("name")).toString();
            name.remove(QLatin1Char(kField)).remove(QLatin1Char(kRecord));
            desc.remove(QLatin1Char(kField)).remove(QLatin1Char(kRecord));
            packed += name.toUtf8() + kField + desc.toUtf8() + kRecord;
        }
        // The entries of one author in this file; an author of an earlier
        // file keeps that file's profile.
        QHash<QString, QStringList> texts;
        QStringList order;
        for (const QByteArray &rec : convertInParts(packed, conv).split(kRecord)) {
            const int sep = rec.indexOf(kField);
            // No separator means the empty record after the last one; a separator at 0 means an
            // entry without a name.
            if (sep <= 0)
                continue;
            const QString name = cleanText(QString::fromUtf8(rec.left(sep)));
            const QString desc = QString::fromUtf8(rec.mid(sep + 1)).trimmed();
            // `out` holds only authors of earlier files at this point, since those of this file
            // are inserted after the loop. That is what lets several entries of one author in the
            // same file gather in `texts` and be merged.
            if (name.isEmpty() || desc.isEmpty() || out.contains(name))
                continue;
            if (!texts.contains(name))
                order << name;
            texts[name] << desc;
        }
        for (const QString &name : order)
            out.insert(name, mergeProfiles(texts.value(name)));
    }
    return out;
}

namespace {

std::u32string hanOf(const QString &s)
{
    std::u32string r;
    for (const char32_t c : s.toUcs4())
        if (store::text::isHan(c))
            r += c;
    return r;
}

// True when every character of `part` appears in `whole` in order.
bool inOrder(const std::u32string &part, const std::u32string &whole)
{
    size_t j = 0;
    // Takes the earliest match for each character, which leaves the most room for the rest, so no
    // going back is needed. 春眠晓 is in order within 春眠不觉晓; an empty `part` always is.
    for (const char32_t c : part) {
        while (j < whole.size() && whole[j] != c)
            ++j;
        if (j == whole.size())
            return false;
        ++j;
    }
    return true;
}

// True when a can be made b with at most `limit` characters changed,
// dropped or added (a banded edit distance).
bool withinEdits(const std::u32string &a, const std::u32string &b, size_t limit)
{
    const size_t n = a.size(), m = b.size();
    // Each unit of length difference costs at least one edit, so most unlike poems are turned away
    // here without a table.
    if ((n > m ? n - m : m - n) > limit)
        return false;
    // Stands for "over the limit". Values are capped at it, since how far over does not matter.
    const size_t big = limit + 1;
    std::vector<size_t> prev(m + 1, big), cur(m + 1, big);
    // Row 0: making the first j characters of b out of nothing takes j additions.
    for (size_t j = 0; j <= std::min(m, limit); ++j)
        prev[j] = j;
    for (size_t i = 1; i <= n; ++i) {
        // Only cells within `limit` of the diagonal can hold a distance within the limit, so the
        // work per row depends on the limit and not on the length of b.
        const size_t lo = i > limit ? i - limit : 0, hi = std::min(m, i + limit);
        // After the swap `cur` holds an older row; the values outside the band must not be read as
        // results of this one.
        std::fill(cur.begin(), cur.end(), big);
        if (lo == 0)
            cur[0] = i;
        size_t best = cur[0];
        for (size_t j = std::max<size_t>(lo, 1); j <= hi; ++j) {
            size_t d = prev[j - 1] + (a[i - 1] != b[j - 1]);
            d = std::min({d, prev[j] + 1, cur[j - 1] + 1});
            cur[j] = std::min(d, big);
            best = std::min(best, cur[j]);
        }
        // The smallest value of a row never falls in later rows, so once it is over the limit the
        // answer is settled.
        if (best > limit)
            return false;
        std::swap(prev, cur);
    }
    // The last swap put the finished row into `prev`; with an empty a it is still row 0.
    return prev[m] <= limit;
}

// The title without the section of the 乐府 anthology that the corpus puts
// before it ("杂曲歌辞 渭城曲" → "渭城曲").
QString withoutSection(const QString &title)
{
    const int blank = int(title.indexOf(QLatin1Char(' ')));
    // Only a first part ending in 辞 counts as a section, so "清平调 一" stays whole. The blank must be
    // a plain one, as cleanText() leaves it.
    if (blank > 0 && title.left(blank).endsWith(QChar(u'辞')))
        return title.mid(blank + 1);
    return title;
}

}  // namespace

int dropRepeatedPoems(QList<Poem> &poems)
{
    struct Seen {
        int index;  // into kept
        std::u32string han;
        QString title;  // without the 乐府 section
    };
    QList<Poem> kept;
    QHash<QString, QList<Seen>> byAuthor;
    int dropped = 0;
    for (Poem &p : poems) {
        const std::u32string han = hanOf(p.content);
        QList<Seen> &seen = byAuthor[p.author];
        int same = -1;
        // Variant, missing or extra characters: two, or one in 20 in a
        // long poem.
        // Under the same title (the 乐府 section aside) a short poem may
        // differ in four characters, a long one in one in ten.
        const size_t allowed = std::max<size_t>(2, han.size() / 20);
        const QString title = withoutSection(p.title);
        for (const Seen &s : seen) {
            // In 176 characters the limit is max(2, 8) = 8 edits, or max(4, 17) = 17 under the
            // same title; in 20 characters it is 2 or 4. The length is that of the poem now being
            // looked at.
            const size_t limit = s.title == title ? std::max<size_t>(4, han.size() / 10) : allowed;
            if (withinEdits(han, s.han, limit)) {
                same = s.index;
                break;
            }
        }
        // No match: the index is read before the append, so it points at the place the poem is
        // about to take in `kept`. The poem is moved out, which is why its characters and title
        // were copied first.
        if (same < 0) {
            seen.append({int(kept.size()), han, title});
            kept.append(std::move(p));
            continue;
        }
        ++dropped;
        // A title of equal length does not replace the earlier poem. On a replacement the Seen
        // entry keeps the first poem's characters and title, and later poems are still compared
        // with those.
        if (p.title.size() < kept[same].title.size())
            kept[same] = std::move(p);
    }
    poems = std::move(kept);
    return dropped;
}

int restoreFromFullCi(QList<Poem> &ci, const QList<Poem> &full)
{
    QHash<QString, QList<int>> byAuthor;
    for (int i = 0; i < full.size(); ++i)
        byAuthor[full[i].author].append(i);
    // Each full text is reduced to its Chinese characters once, on first need, however many ci of
    // the same author are tried against it.
    QHash<int, std::u32string> hanCache;
    int restored = 0;
    for (Poem &p : ci) {
        const std::u32string han = hanOf(p.content);
        for (const int i : byAuthor.value(p.author)) {
            auto it = hanCache.find(i);
            if (it == hanCache.end())
                it = hanCache.insert(i, hanOf(full[i].content));
            const std::u32string &whole = it.value();
            // The full text must be longer, by one to eight characters: a ci of 44 accepts 45 to
            // 52. An equal length has nothing to restore, and the cheap length tests spare most
            // calls of inOrder().
            if (whole.size() <= han.size() || whole.size() > han.size() + 8 || !inOrder(han, whole))
                continue;
            // The first fitting text in the order of `full` is taken whole, with its punctuation
            // and line breaks; the other fields of the ci are left alone.
            p.content = full[i].content;
            ++restored;
            break;
        }
    }
    return restored;
}

}  // namespace qinvera::admin

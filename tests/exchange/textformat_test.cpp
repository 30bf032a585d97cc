// The poem text format: lines, the classical and members' readers, the
// genre from the shape, and the three written layouts.
#include <gtest/gtest.h>

#include "encodedtext.h"
#include "exchange/poemtext.h"
#include "store/textfile.h"

using namespace qinvera::exchange;

namespace {

QStringList linesOf(const QString &text, int width)
{
    LineReader r(text, width);
    QStringView l;
    QStringList out;
    while (r.next(&l))
        out << l.toString();
    EXPECT_EQ(LineReader::count(text, width), out.size());
    return out;
}

QList<TextPoem> classical(const QString &text, const QString &chosen = QString(), const Markers &m = Markers{})
{
    ClassicalReader r(m, chosen);
    QList<TextPoem> out;
    TextPoem done;
    for (const QString &l : linesOf(text, kClassicalLineWidth))
        if (r.feed(l, &done))
            out << done;
    out << r.finish();
    return out;
}

QList<TextPoem> members(const QString &text, bool titleAfter, const QString &chosen = QString())
{
    Markers m;
    m.author = QStringLiteral("ZZ");
    m.annotation = QStringLiteral("ZS");
    MemberReader r(m, chosen, titleAfter);
    QList<TextPoem> out;
    TextPoem done;
    for (const QString &l : linesOf(text, kMemberLineWidth))
        if (r.feed(l, &done))
            out << done;
    if (r.finish(&done))
        out << done;
    return out;
}

}  // namespace

TEST(LineReader, LineBreaksAndWidth)
{
    EXPECT_EQ(linesOf(QStringLiteral("a\r\nb\rc\nd"), 1024), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(linesOf(QStringLiteral("a\n\nb\n"), 1024), (QStringList{"a", "", "b"}));
    EXPECT_EQ(linesOf(QStringLiteral("\r\n"), 1024), (QStringList{""}));
    // 5 bytes a line: "ab字" is 4 bytes and one more 字 would make 6.
    EXPECT_EQ(linesOf(QStringLiteral("ab字字字字"), 5), (QStringList{"ab字", "字字", "字"}));
    // A character outside the basic plane is one double-byte character.
    EXPECT_EQ(linesOf(QString::fromUcs4(U"a\U00020000b", 3), 3),
              (QStringList{QString::fromUcs4(U"a\U00020000", 2), "b"}));
    // A 100 kB line comes out in pieces of 1024 bytes.
    const QStringList wide = linesOf(QString(100 * 1024, QLatin1Char('x')), kClassicalLineWidth);
    EXPECT_EQ(wide.size(), 100);
    EXPECT_EQ(wide.first().size(), 1024);
}

TEST(ClassicalReader, PoemAsTheExportWritesIt)
{
    const QString text =
        QStringLiteral("\r\n>             五绝·静夜思\r\nZZ                                      唐·李白    \r\n\r\n"
                       "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。\r\n\r\nZS注一\r\n注二\r\n\r\nGX感想\r\n\r"
                       "\nCC出处一\r\n出处二\r\n");
    const QList<TextPoem> ps = classical(text);
    ASSERT_EQ(ps.size(), 1);
    const TextPoem &p = ps[0];
    EXPECT_EQ(p.genre, QStringLiteral("五绝"));
    EXPECT_EQ(p.title, QStringLiteral("静夜思"));
    EXPECT_EQ(p.era, QStringLiteral("唐"));
    EXPECT_EQ(p.author, QStringLiteral("李白"));
    EXPECT_EQ(p.content, QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n"));
    EXPECT_EQ(p.firstSentence, QStringLiteral("床前明月光，疑是地上霜。"));
    // Block lines keep their own lines (the first two are not run together).
    EXPECT_EQ(p.annotation, QStringLiteral("注一\n注二"));
    EXPECT_EQ(p.impressions, QStringLiteral("感想"));
    EXPECT_EQ(p.source, QStringLiteral("出处一\n出处二"));
}

TEST(ClassicalReader, ClassificationCases)
{
    struct Case {
        const char *name;
        QString text;
        int poems;
        QString title, genre, author, era, content, first, annotation, impressions, source;
    };
    const Case cases[] = {
        {"content re-flows after each full stop", ">题\n  一二三，四五六。七八\n九十。 \n", 1, "题", "", "", "",
         "一二三，四五六。\n七八九十。\n", "一二三，四五六。", "", "", ""},
        {"a line without a full stop runs on", ">题\n春眠不觉晓，\n处处闻啼鸟。\n", 1, "题", "", "", "",
         "春眠不觉晓，处处闻啼鸟。\n", "春眠不觉晓，", "", "", ""},
        {"text before the first title belongs to the first poem", "前言。\n>题\n正文。\n", 1, "题", "", "", "",
         "前言。\n正文。\n", "前言。", "", "", ""},
        {"blank and tab-only lines are skipped, also inside blocks", ">题\nZS注\n \t \n续\n", 1, "题", "", "", "", "",
         "", "注\n续", "", ""},
        {"lines after a block marker are not content", ">题\n正文。\nZS注\n又一句。\n", 1, "题", "", "", "", "正文。\n",
         "正文。", "注\n又一句。", "", ""},
        {"source closes impressions and annotation", ">题\nZS注\nGX想\nCC源\n尾\n", 1, "题", "", "", "", "", "", "注",
         "想", "源\n尾"},
        {"an author line without a dot sets only the author", ">题\nZZ 杜甫 \n", 1, "题", "", "杜甫", "", "", "", "",
         "", ""},
        {"the first dot splits, the rest stays", ">词·水调歌头·明月几时有\n", 1, "水调歌头·明月几时有", "词", "", "",
         "", "", "", "", ""},
        {"a dot with an empty genre before it", ">·水调歌头·明月\n", 1, "水调歌头·明月", "", "", "", "", "", "", "",
         ""},
        {"a title line inside a block starts the next poem", ">一\nZS注\n>二\n正文。\n", 2, "二", "", "", "",
         "正文。\n", "正文。", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TextPoem> ps = classical(c.text);
        ASSERT_EQ(ps.size(), c.poems);
        const TextPoem &p = ps.last();
        EXPECT_EQ(p.title, c.title);
        EXPECT_EQ(p.genre, c.genre);
        EXPECT_EQ(p.author, c.author);
        EXPECT_EQ(p.era, c.era);
        EXPECT_EQ(p.content, c.content);
        EXPECT_EQ(p.firstSentence, c.first);
        EXPECT_EQ(p.annotation, c.annotation);
        EXPECT_EQ(p.impressions, c.impressions);
        EXPECT_EQ(p.source, c.source);
    }
}

TEST(ClassicalReader, ChosenAuthorAndOwnMarkers)
{
    // The chosen author holds for every poem unless its author line says
    // otherwise, for that poem only.
    const QList<TextPoem> ps = classical(QStringLiteral(">一\n>二\nZZ宋·苏轼\n>三\n"), QStringLiteral("李白"));
    ASSERT_EQ(ps.size(), 3);
    EXPECT_EQ(ps[0].author, QStringLiteral("李白"));
    EXPECT_EQ(ps[1].author, QStringLiteral("苏轼"));
    EXPECT_EQ(ps[1].era, QStringLiteral("宋"));
    EXPECT_EQ(ps[2].author, QStringLiteral("李白"));
    EXPECT_TRUE(ps[2].era.isEmpty());

    // Set markers; an empty author marker matches no line.
    Markers m;
    m.title = QStringLiteral(" 题： ");
    m.author = QString();
    m.annotation = QStringLiteral("注：");
    const QList<TextPoem> qs = classical(QStringLiteral("题：春晓\nZZ孟浩然\n注：一\n"), QString(), m);
    ASSERT_EQ(qs.size(), 1);
    EXPECT_EQ(qs[0].title, QStringLiteral("春晓"));
    EXPECT_TRUE(qs[0].author.isEmpty());
    EXPECT_EQ(qs[0].content, QStringLiteral("ZZ孟浩然"));
    EXPECT_EQ(qs[0].annotation, QStringLiteral("一"));
}

TEST(MemberReader, TitleBeforeAndAfter)
{
    const QString before = QStringLiteral(">春\nZZ 张三\n  春风吹，\n  绿江南。\n>秋\n秋雨\n");
    QList<TextPoem> ps = members(before, false, QStringLiteral("网友"));
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps[0].title, QStringLiteral("春"));
    EXPECT_EQ(ps[0].author, QStringLiteral("张三"));
    // Each content line is one stored line; the first sentence is the line.
    EXPECT_EQ(ps[0].content, QStringLiteral("春风吹，\n绿江南。\n"));
    EXPECT_EQ(ps[0].firstSentence, QStringLiteral("春风吹，"));
    EXPECT_EQ(ps[1].author, QStringLiteral("网友"));

    // Title after: each title line closes the poem before it; content after
    // the last title is one more poem under that title.
    ps = members(QStringLiteral("一。\n>甲\n二。\n>乙\n"), true);
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps[0].title, QStringLiteral("甲"));
    EXPECT_EQ(ps[0].content, QStringLiteral("一。\n"));
    EXPECT_EQ(ps[1].title, QStringLiteral("乙"));
    ps = members(QStringLiteral("一。\n>甲\n二。\n"), true);
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps[1].title, QStringLiteral("甲"));
    EXPECT_EQ(ps[1].content, QStringLiteral("二。\n"));

    // No "·" split and no GX/CC blocks in this form.
    ps = members(QStringLiteral(">五绝·春\nGX不是标记\n"), false);
    ASSERT_EQ(ps.size(), 1);
    EXPECT_EQ(ps[0].title, QStringLiteral("五绝·春"));
    EXPECT_EQ(ps[0].content, QStringLiteral("GX不是标记\n"));
}

TEST(MemberReader, GenreFromShape)
{
    const struct {
        const char *content;
        const char *genre;
    } cases[] = {
        {"白日依山尽，\n黄河入海流。\n欲穷千里目，\n更上一层楼。\n", "五绝"},
        {"白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。\n", ""},
        {"朝辞白帝彩云间，\n千里江陵一日还。\n两岸猿声啼不住，\n轻舟已过万重山。\n", "七绝"},
        {"一二三四五\n一二三四五\n一二三四五\n一二三四五\n一二三四五\n一二三四五\n一二三四五\n一二三四五\n", "五律"},
        {"一二三四五六七\n一二三四五六七\n一二三四五六七\n一二三四五六七\n一二三四五六七\n一二三四五六七\n一二三四五六"
         "七\n一二三四五六七\n",
         "七律"},
        {"明月几时有？\n把酒问青天。\n不知天上宫阙，\n", "词"},
        {"床前明月光\n", ""},
        {"ab 一二三四五 cd\n《一二三四五》\n“一二三四五”\n（一二三四五）！\n", "五绝"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(genreFromShape(QString::fromUtf8(c.content)), QString::fromUtf8(c.genre)) << c.content;
}

// The stored content has no line break after its last "。" and the
// re-flow would give it one: the importable form says so with a "\\-" line.
TEST(TextWriter, ImportableAndReadableLayouts)
{
    PoemFields p{QStringLiteral("五绝"),
                 QStringLiteral("静夜思"),
                 QStringLiteral("唐"),
                 QStringLiteral("李白"),
                 QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"),
                 QStringLiteral("注"),
                 QString(),
                 QString()};
    const QString blanks13(13, QLatin1Char(' ')), blanks38(38, QLatin1Char(' '));
    EXPECT_EQ(joinForFile(poemLines(p, TextLayout::Importable)),
              "\r\n>" + blanks13 + "五绝·静夜思\r\nZZ" + blanks38 + "唐·李白    \r\n\r\n" +
                  "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。\r\n\\-\r\n\r\nZS注\r\n");
    EXPECT_EQ(joinForFile(poemLines(p, TextLayout::Readable)),
              "\r\n" + blanks13 + "五绝·静夜思\r\n" + blanks38 + "唐·李白    \r\n\r\n" +
                  "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。\r\n\r\n注\r\n");
    // No genre: the title alone; no era: the dot still comes.
    p.genre.clear();
    p.era.clear();
    const QStringList l = poemLines(p, TextLayout::Importable);
    EXPECT_EQ(l[0], ">" + blanks13 + "静夜思");
    EXPECT_EQ(l[1], "ZZ" + blanks38 + "·李白    ");
}

TEST(TextWriter, CatalogueByteForByte)
{
    // Three poems and the trailer, as GB18030 bytes.  The title column is 90
    // bytes ("·" counts two); a part of 90 bytes or more gets no blanks.
    const QString long45 = QString(45, QChar(0x4E00));  // 90 bytes of 一
    QStringList lines;
    lines += poemLines({QStringLiteral("五绝"),
                        QStringLiteral("静夜思"),
                        QStringLiteral("唐"),
                        QStringLiteral("李白"),
                        {},
                        {},
                        {},
                        {}},
                       TextLayout::Catalogue);
    lines += poemLines({QString(), QStringLiteral("Spring"), QString(), QStringLiteral("无名氏"), {}, {}, {}, {}},
                       TextLayout::Catalogue);
    lines += poemLines({QString(), long45, QStringLiteral("宋"), QStringLiteral("欧阳修"), {}, {}, {}, {}},
                       TextLayout::Catalogue);
    lines += catalogueTrailer(QStringLiteral("作者=\"李白\""), 3);
    const QByteArray bytes = qinvera::store::encodeText(joinForFile(lines), false);

    QByteArray want;
    // 五绝·静夜思 = 2+2+2+2+2+2 = 12 bytes, then 78 blanks.
    want += "\r\n\xCE\xE5\xBE\xF8\xA1\xA4\xBE\xB2\xD2\xB9\xCB\xBC" + QByteArray(78, ' ') +
            "\xCC\xC6\xA1\xA4\xC0\xEE\xB0\xD7    ";
    want += "\r\nSpring" + QByteArray(84, ' ') + "\xA1\xA4\xCE\xDE\xC3\xFB\xCA\xCF  ";
    QByteArray yi;
    for (int i = 0; i < 45; ++i)
        yi += "\xD2\xBB";
    want += "\r\n" + yi + "\xCB\xCE\xA1\xA4\xC5\xB7\xD1\xF4\xD0\xDE  ";
    want += "\r\n" + QByteArray(100, '-');
    // 此目录由【Qinvera】生成，符合条件：　作者="李白"　的作品共有3首。
    want += "\r\n\xB4\xCB\xC4\xBF\xC2\xBC\xD3\xC9\xA1\xBEQinvera\xA1\xBF\xC9\xFA\xB3\xC9\xA3\xAC\xB7\xFB\xBA\xCF\xCC"
            "\xF5\xBC\xFE\xA3\xBA"
            "\xA1\xA1\xD7\xF7\xD5\xDF=\"\xC0\xEE\xB0\xD7\"\xA1\xA1\xB5\xC4\xD7\xF7\xC6\xB7\xB9\xB2\xD3\xD0"
            "3\xCA\xD7\xA1\xA3";
    EXPECT_EQ(bytes.toHex(' '), want.toHex(' '));
}

TEST(TextWriter, WrittenPoemsReadBack)
{
    const PoemFields p{QString(),
                       QStringLiteral("水调歌头·明月几时有"),
                       QString(),
                       QStringLiteral("苏轼"),
                       QStringLiteral("明月几时有？把酒问青天。\n不知天上宫阙，今夕是何年。\n"),
                       QStringLiteral("一\n二"),
                       QStringLiteral("想"),
                       QStringLiteral("源")};
    const QList<TextPoem> ps =
        classical(joinForFile(poemLines(p, TextLayout::Importable) + poemLines(p, TextLayout::Importable)));
    ASSERT_EQ(ps.size(), 2);
    for (const TextPoem &t : ps) {
        EXPECT_TRUE(t.genre.isEmpty());
        EXPECT_EQ(t.title, p.title);
        EXPECT_EQ(t.author, p.author);
        EXPECT_EQ(t.content, p.content);
        EXPECT_EQ(t.annotation, p.annotation);
        EXPECT_EQ(t.impressions, p.impressions);
        EXPECT_EQ(t.source, p.source);
    }
}

TEST(TextFiles, Gb18030Decoding)
{
    // Two-byte codes, four-byte codes and bytes that begin no sequence.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\xCE\xE5\xBE\xF8\xA1\xA4\xA1\xAA", QStringLiteral("五绝·—")},
        {"\x95\x32\x82\x36", QString::fromUcs4(U"\U00020000", 1)},
        {"\xA2\xE3", QStringLiteral("€")},
        {"\x81\x20"
         "a",
         QStringLiteral("\uFFFD a")},
        {"ab\xD2", QStringLiteral("ab\uFFFD")},
        {"\x80x", QStringLiteral("\uFFFDx")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qinvera::store::decodeTextAs(c.bytes, qinvera::store::TextEncoding::Gb18030), c.text)
            << c.bytes.toHex().toStdString();
    // UTF-8 is told by its bytes, overlong forms and surrogates are not UTF-8.
    EXPECT_TRUE(qinvera::store::isUtf8(QStringLiteral("床前明月光").toUtf8()));
    EXPECT_FALSE(qinvera::store::isUtf8(QByteArray("\xC0\xAF")));
    EXPECT_FALSE(qinvera::store::isUtf8(QByteArray("\xED\xA0\x80")));
    EXPECT_FALSE(qinvera::store::isUtf8(QByteArray("\xE5\xBA")));
}

// The same poem in each encoding a file may come in: the same text, and the
// encoding it was read in.  Big5 holds the traditional text, GB18030 both.
TEST(TextFiles, EveryEncodingIsToldAndReadAlike)
{
    using qinvera::store::TextEncoding;
    using qinvera::testing::decodedWith;
    using qinvera::testing::encodedWith;
    const QString poem =
        QStringLiteral(">五絕·靜夜思\nZZ唐·李白\n床前明月光，疑是地上霜。\n舉頭望明月，低頭思故鄉。\n");
    const QString simplified =
        QStringLiteral(">五绝·静夜思\nZZ唐·李白\n床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n");
    const QString line = QStringLiteral("床前明月光，疑是地上霜。");
    const QString ascii = QStringLiteral("ZZ Li Bai\n");
    // Two characters the detector cannot place: read as GB18030, as the
    // bytes are in GB18030.
    const QByteArray twoInBig5 = encodedWith(QStringLiteral("李白"), "BIG5");
    const QByteArray strayZero =
        QByteArray("\xE5\xBA\x8A\xE5\x89\x8D\0\xE6\x98\x8E\xE6\x9C\x88\xE5\x85\x89\xE3\x80\x82\n", 20);
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
        TextEncoding encoding;
        const char *named;
    } cases[] = {
        {"UTF-8", encodedWith(poem, "UTF-8"), poem, TextEncoding::Utf8, "UTF-8"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + encodedWith(poem, "UTF-8"), poem, TextEncoding::Utf8, "UTF-8"},
        {"UTF-8 with a stray zero byte", strayZero, QString::fromUtf8(strayZero), TextEncoding::Utf8, "UTF-8"},
        {"UTF-16LE with its mark", "\xFF\xFE" + encodedWith(poem, "UTF-16LE"), poem, TextEncoding::Utf16LE, "UTF-16LE"},
        {"UTF-16BE with its mark", "\xFE\xFF" + encodedWith(poem, "UTF-16BE"), poem, TextEncoding::Utf16BE, "UTF-16BE"},
        {"UTF-16LE", encodedWith(poem, "UTF-16LE"), poem, TextEncoding::Utf16LE, "UTF-16LE"},
        // U+20000 as its pair, 床, a high half without its low one, 前.
        {"UTF-16BE with its mark, a pair and a lone half",
         QByteArray("\xFE\xFF\xD8\x40\xDC\x00\x5E\x8A\xD8\x00\x52\x4D", 12), QString::fromUcs4(U"\U00020000床\uFFFD前"),
         TextEncoding::Utf16BE, "UTF-16BE"},
        {"UTF-16BE", encodedWith(poem, "UTF-16BE"), poem, TextEncoding::Utf16BE, "UTF-16BE"},
        {"UTF-16LE, a line without a zero byte", encodedWith(line, "UTF-16LE"), line, TextEncoding::Utf16LE,
         "UTF-16LE"},
        {"UTF-16LE, ASCII only", encodedWith(ascii, "UTF-16LE"), ascii, TextEncoding::Utf16LE, "UTF-16LE"},
        {"UTF-16BE, ASCII only", encodedWith(ascii, "UTF-16BE"), ascii, TextEncoding::Utf16BE, "UTF-16BE"},
        {"Big5", encodedWith(poem, "BIG5"), poem, TextEncoding::Big5, "Big5"},
        {"Big5, one line", encodedWith(line, "BIG5"), line, TextEncoding::Big5, "Big5"},
        {"Big5, too short to tell", twoInBig5, decodedWith(twoInBig5, "GB18030"), TextEncoding::Gb18030, "GB18030"},
        {"GB18030, traditional", encodedWith(poem, "GB18030"), poem, TextEncoding::Gb18030, "GB18030"},
        {"GB18030, simplified", encodedWith(simplified, "GB18030"), simplified, TextEncoding::Gb18030, "GB18030"},
        {"GB18030, one line", encodedWith(line, "GB18030"), line, TextEncoding::Gb18030, "GB18030"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextEncoding read = c.encoding == TextEncoding::Utf8 ? TextEncoding::Big5 : TextEncoding::Utf8;
        EXPECT_EQ(qinvera::store::decodeText(c.bytes, &read), c.text);
        EXPECT_EQ(read, c.encoding);
        EXPECT_EQ(qinvera::store::detectEncoding(c.bytes), c.encoding);
        EXPECT_EQ(qinvera::store::readInEncoding(read), QStringLiteral("按 %1 编码读入").arg(QLatin1String(c.named)));
    }
}

// Which texts come back the same from GB18030: this system's GB18030 has no
// code for some private-use characters (U+E817, U+E864), while their
// neighbours (U+E815) and the characters beyond the Basic Multilingual Plane
// (four-byte codes) come back whole; a lone surrogate is no character.
TEST(TextFiles, HoldsInGb18030)
{
    const struct {
        QString text;
        bool held;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("ZZ abc\r\n"), true},
        {QStringLiteral("床前明月光，疑是地上霜。€—·"), true},
        {QStringLiteral("春\uE815\uE5E5"), true},
        {QStringLiteral("春") + QString::fromUcs4(U"\U00020000\U0002A6D6", 2) + QStringLiteral("秋"), true},
        {QStringLiteral("床前\uE817明月"), false},
        {QStringLiteral("abc\uE864"), false},
        {QStringLiteral("明") + QChar(0xD840), false},
        {QChar(0xDC00) + QStringLiteral("月"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qinvera::store::holdsInGb18030(c.text), c.held) << c.text.toStdString();
}

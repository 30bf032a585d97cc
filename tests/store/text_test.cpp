/*
 * Pins down how text is measured, cut, split and ordered when a Chinese character counts as two
 * bytes or columns and an ASCII one as one. The text cases keep three measures apart: characters
 * (code points), double-byte widths and UTF-16 units, which drift apart once a character lies
 * outside the basic plane. They compare each result with a fixed literal and need no store. The
 * GBK cases check the sort order and a few known codes, then walk the two-byte range with iconv as
 * the independent reference.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <vector>

#include "store/gbk.h"
#include "store/text.h"

using namespace qinvera;
using namespace qinvera::store;

TEST(Text, WidthsCountTwoForDoubleByteAndOneForAscii)
{
    struct Case {
        QString s;
        int width;
        int length;
    };
    // The last row separates the measures: 𠀀 is a surrogate pair, so the string holds three UTF-16
    // units, yet its length is 2 and its width 4.
    const Case cases[] = {
        {QString(), 0, 0},
        {QStringLiteral("abc"), 3, 3},
        {QStringLiteral("李白"), 4, 2},
        {QStringLiteral("a李b"), 4, 3},
        {QStringLiteral("，。"), 4, 2},
        {QString::fromUcs4(U"𠀀字", 2), 4, 2},  // a character outside the basic plane counts once
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text::width(c.s), c.width) << qPrintable(c.s);
        EXPECT_EQ(text::length(c.s), c.length) << qPrintable(c.s);
    }
}

TEST(Text, CutAndPadNeverSplitACharacter)
{
    EXPECT_EQ(text::cutToWidth(QStringLiteral("南北朝"), 4), QStringLiteral("南北"));
    // The result may be narrower than asked: a南 takes 3 columns, and 北 would need columns 4 and 5,
    // so it is dropped whole.
    EXPECT_EQ(text::cutToWidth(QStringLiteral("a南北"), 4), QStringLiteral("a南"));
    EXPECT_EQ(text::cutToWidth(QString::fromUcs4(U"𠀀𠀁", 2), 3), QString::fromUcs4(U"𠀀", 1));
    // Padding also cuts: a南北 is 5 wide, is cut to a南 (3), and one blank then brings it to exactly
    // 4.
    EXPECT_EQ(text::padToWidth(QStringLiteral("a南北"), 4), QStringLiteral("a南 "));
    EXPECT_EQ(text::padToWidth(QStringLiteral("李"), 6), QStringLiteral("李    "));
    EXPECT_EQ(text::padLeftToWidth(QStringLiteral("12"), 5), QStringLiteral("   12"));
}

TEST(Text, ByteOffsetsAndCharacterIndexes)
{
    // The string occupies 1 + 2 + 2 + 2 + 1 = 8 bytes in 5 characters and 6 UTF-16 units.
    // Character indexes and offsets count from 0, so 床 covers bytes 1 and 2, and b starts at byte
    // 7.
    const QString s = QStringLiteral("a床前") + QString::fromUcs4(U"𠀀", 1) + QStringLiteral("b");
    EXPECT_EQ(text::byteOffsetOfChar(s, 0), 0);
    EXPECT_EQ(text::byteOffsetOfChar(s, 1), 1);
    EXPECT_EQ(text::byteOffsetOfChar(s, 3), 5);
    // An index past the end gives the total byte length, not an error; a byte offset past the end
    // likewise gives the character count, 5.
    EXPECT_EQ(text::byteOffsetOfChar(s, 9), 8);
    EXPECT_EQ(text::charIndexAtByte(s, 2), 1);  // second byte of 床
    EXPECT_EQ(text::charIndexAtByte(s, 3), 2);
    EXPECT_EQ(text::charIndexAtByte(s, 7), 4);
    EXPECT_EQ(text::charIndexAtByte(s, 50), 5);
    // b is character 4 but UTF-16 position 5, because 𠀀 before it takes two units.
    EXPECT_EQ(text::utf16PosOfChar(s, 4), 5);
    EXPECT_EQ(text::charIndexOfUtf16(s, 5), 4);
    EXPECT_EQ(text::charAt(s, 3), char32_t(0x20000));
    EXPECT_EQ(text::mid(s, 1, 2), QStringLiteral("床前"));
}

TEST(Text, BlankTrimmingLeavesOtherWhiteSpace)
{
    EXPECT_EQ(text::trimBlanks(QStringLiteral("  李白 ")), QStringLiteral("李白"));
    EXPECT_EQ(text::trimBlanks(QStringLiteral("\t李白\n")), QStringLiteral("\t李白\n"));
    EXPECT_EQ(text::rtrimBlanks(QStringLiteral(" a  ")), QStringLiteral(" a"));
    EXPECT_EQ(text::trimBlanks(QStringLiteral("　李　")), QStringLiteral("　李　"));  // full-width blank is a character
}

TEST(Text, MemoLinesAcceptEveryLineBreakAndWrapAt120Bytes)
{
    EXPECT_EQ(text::memoLines(QStringLiteral("一\r\n二\r三\n四")),
              (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")}));
    // An empty line in the middle is kept, but a line break at the very end opens no further line.
    EXPECT_EQ(text::memoLines(QStringLiteral("一\n\n二\n")),
              (QStringList{QStringLiteral("一"), QString(), QStringLiteral("二")}));
    EXPECT_TRUE(text::memoLines(QString()).isEmpty());
    // 60 characters fill the 120 bytes exactly, so the 61st goes to a second line.
    const QString longLine = QString(61, QChar(0x6708));  // 61 × 月 = 122 bytes
    const QStringList wrapped = text::memoLines(longLine);
    ASSERT_EQ(wrapped.size(), 2);
    EXPECT_EQ(wrapped[0].size(), 60);
    EXPECT_EQ(wrapped[1], QStringLiteral("月"));
    // Lines are numbered from 1 here, and a number past the last line gives an empty string.
    EXPECT_EQ(text::memoLine(QStringLiteral("a\nb"), 2), QStringLiteral("b"));
    EXPECT_EQ(text::memoLine(QStringLiteral("a\nb"), 3), QString());
    // A pair already in place is not doubled; only the bare line feed gains a carriage return.
    EXPECT_EQ(text::toCrLf(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
}

TEST(Text, FirstSentence)
{
    struct Case {
        QString memo;
        QString first;
    };
    // The sentence runs through the first 。 or stops before the first line break, whichever comes
    // first; a comma does not end it. Blanks around it are dropped, as 题外话 shows.
    const Case cases[] = {
        {QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。\n"),
         QStringLiteral("床前明月光，疑是地上霜。")},
        {QStringLiteral("  明月几时有，把酒问青天。"), QStringLiteral("明月几时有，把酒问青天。")},
        {QStringLiteral("明月几时有，\n把酒问青天。"), QStringLiteral("明月几时有，")},
        {QStringLiteral("  题外话  \n正文。"), QStringLiteral("题外话")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text::firstSentence(c.memo), c.first) << qPrintable(c.memo);
}

TEST(Gbk, TextsSortByGbkCode)
{
    // GB2312 level 1 is in pinyin order: 啊 < 白 < 李 < 月 < 座; ASCII first;
    // a character outside GBK after all of them.
    QStringList words{QStringLiteral("座"), QStringLiteral("李"),  QStringLiteral("月"),        QStringLiteral("啊"),
                      QStringLiteral("白"), QStringLiteral("abc"), QString::fromUcs4(U"𠀀", 1), QStringLiteral("李白")};
    // Comparing below zero gives the strict ordering std::sort requires. A text that begins
    // another sorts before it, hence 李 before 李白.
    std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) { return gbk::compare(a, b) < 0; });
    EXPECT_EQ(words, (QStringList{QStringLiteral("abc"), QStringLiteral("啊"), QStringLiteral("白"),
                                  QStringLiteral("李"), QStringLiteral("李白"), QStringLiteral("月"),
                                  QStringLiteral("座"), QString::fromUcs4(U"𠀀", 1)}));
    EXPECT_EQ(gbk::codeOf(U'啊'), 0xB0A1);
    EXPECT_EQ(gbk::codeOf(U'座'), 0xD7F9);
    EXPECT_EQ(gbk::charOf(0xB0A1), char32_t(U'啊'));
    // The lengths passed are UTF-8 byte counts (6 and 9), not characters. 李 is equal in both, so 白
    // against 商 decides.
    const QByteArray a = QStringLiteral("李白").toUtf8(), b = QStringLiteral("李商隐").toUtf8();
    EXPECT_LT(gbk::compareUtf8(a.constData(), int(a.size()), b.constData(), int(b.size())), 0);
}

// The compiled-in code table is the C library's GBK: every two-byte code
// decodes to the character iconv gives, and every such character has the
// first code that decodes to it.
TEST(Gbk, CompiledTableIsIconvsGbk)
{
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == iconv_t(-1))
        GTEST_SKIP() << "iconv has no GBK";
    int assigned = 0, mismatches = 0;
    // Indexed by code point, to tell the first code of a character from later ones that decode to
    // it.
    std::vector<bool> seen(0x10000);
    for (uint32_t hi = 0x81; hi <= 0xFE; ++hi) {
        for (uint32_t lo = 0x40; lo <= 0xFE; ++lo) {
            if (lo == 0x7F)
                continue;
            char in[2] = {char(hi), char(lo)};
            char out[8];
            char *pin = in, *pout = out;
            size_t nin = 2, nout = sizeof out;
            // Resets the converter, so that a code refused before cannot affect this one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            uint32_t cp = 0;
            // Four bytes left of eight means exactly one UTF-32 unit was written. On any other
            // outcome cp stays 0, which stands for "no character". The uint8_t casts keep a signed
            // char from spreading its sign bit over the higher bytes.
            if (iconv(cd, &pin, &nin, &pout, &nout) != size_t(-1) && nout == 4)
                cp = uint8_t(out[0]) | uint8_t(out[1]) << 8 | uint8_t(out[2]) << 16 | uint32_t(uint8_t(out[3])) << 24;
            const auto code = uint16_t(hi << 8 | lo);
            // The range test must come before the lookup, as seen has entries only below 0x10000.
            const bool first = cp >= 0x80 && cp < 0x10000 && !seen[cp];
            if (first) {
                seen[cp] = true;
                ++assigned;
            }
            // A code that is unassigned, or that repeats a character already seen, must decode to
            // 0 in the table; the way back from character to code is checked only for the first
            // code.
            if (gbk::charOf(code) != (first ? cp : 0) || (first && gbk::codeOf(cp) != code))
                ++mismatches;
        }
    }
    iconv_close(cd);
    // Without this floor, an iconv that refused every code and an empty table would agree with no
    // mismatch.
    EXPECT_GT(assigned, 21000);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(gbk::codeOf(U'a'), 'a');
    // 0x7F is below the first lead byte, 0x81, so the pair is no GBK code.
    EXPECT_EQ(gbk::charOf(0x7F40), char32_t(0));
}

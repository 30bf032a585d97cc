// The tone strips of the two workbenches: the full recompute (toneStrip) and the
// update after one change (updateToneStrip).
#include <gtest/gtest.h>

#include "composition/rhymetable.h"
#include "composition/tonestrip.h"
#include "metrefixture.h"
#include "smallrhymetable.h"
#include "store/text.h"

#include <QRandomGenerator>

using namespace qinvera;
using namespace qinvera::composition;
namespace fx = qinvera::testing;

namespace {

RhymeTable smallTable() { return qinvera::testing::smallRhymeTable(); }

int bytes(const QString &s) { return store::text::width(s); }

// Types `text` at its end, one character after another, the way the
// writing box reports it.
StripUpdate typeThrough(const RhymeTable &t, const QString &text, Workbench wb, bool *allIncremental)
{
    QString typed, strip;
    StripUpdate u;
    *allIncremental = true;
    for (char32_t c : store::text::chars(text)) {
        typed += QString::fromUcs4(&c, 1);
        u = updateToneStrip(t, typed, bytes(typed), c == U'\n' ? StripKey::Enter : StripKey::Other, EditMode::Insert,
                            strip, wb);
        *allIncremental = *allIncremental && !u.recomputed;
        strip = u.strip;
    }
    return u;
}

}  // namespace

TEST(ToneStrip, FullRecompute)
{
    const RhymeTable t = smallTable();
    struct Case {
        const char *what;
        const char *text;
        Workbench wb;
        const char *strip;
    };
    const Case cases[] = {
        {"a first line rhyming inside itself", "东风月看东，月雪东风中。", Workbench::Poem, "○○●⊙△  ●●○○△  "},
        {"the two clauses on separate lines: only the sentence end rhymes", "东风月看东，\n月雪东风中。",
         Workbench::Poem, "○○●⊙○  \n●●○○△  "},
        {"only the first sentence end of the poem makes the test", "月月，东。\n东东，中。", Workbench::Poem,
         "●●  △  \n○○  △  "},
        {"an unknown character before a sentence end; half-width characters have no cell", "东a 甲。\n月？",
         Workbench::Poem, "○▲  \n▲  "},
        {"the fill-ci strip: ci tones, no first-line test, every line shown", "东风月看东，月雪东风中。\n看",
         Workbench::Ci, "○○●○○  ●●○○△  \n○"},
        {"an empty text", "", Workbench::Poem, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toneStrip(t, QString::fromUtf8(c.text), c.wb), QString::fromUtf8(c.strip)) << c.what;

    // The compose-poem strip continues a line of more than 120 bytes on the
    // next strip line; the fill-ci strip does not.
    const QString longLine(61, QChar(u'东'));
    EXPECT_EQ(toneStrip(t, longLine, Workbench::Poem), QString(60, QChar(u'○')) + QStringLiteral("\n○"));
    EXPECT_EQ(toneStrip(t, longLine, Workbench::Ci), QString(61, QChar(u'○')));
}

TEST(ToneStrip, OneChange)
{
    const RhymeTable t = smallTable();
    struct Case {
        const char *what;
        const char *text;  // after the change
        int cursor;        // bytes
        StripKey key;
        EditMode mode;
        const char *before;
        const char *after;
        int selByte, selBytes;
    };
    const Case cases[] = {
        {"typed at the end", "东月", 4, StripKey::Other, EditMode::Insert, "○", "○●", 2, 2},
        {"inserted in the middle", "东风月", 4, StripKey::Other, EditMode::Insert, "○●", "○○●", 2, 2},
        {"typed over a character", "东风", 4, StripKey::Other, EditMode::Overwrite, "○●", "○○", 2, 2},
        {"a half-width character adds no cell", "东a", 3, StripKey::Other, EditMode::Insert, "○", "○", 0, 2},
        {"a sentence end marks the cell before it", "东风。", 6, StripKey::Other, EditMode::Insert, "○○", "○△  ", 4, 2},
        {"an unknown character before a sentence end", "甲。", 4, StripKey::Other, EditMode::Insert, "  ", "▲  ", 2, 2},
        {"a sentence end typed inside a line marks the character before it", "东。月", 4, StripKey::Other,
         EditMode::Insert, "○●", "△  ●", 2, 2},
        {"the other marks get blanks", "东“", 4, StripKey::Other, EditMode::Insert, "○", "○  ", 2, 2},
        {"Enter at the end appends a blank and a line break", "东风\n", 5, StripKey::Enter, EditMode::Insert, "○○",
         "○○ \n", 2, 2},
        {"Enter inside a line splits its strip line", "东\n风", 3, StripKey::Enter, EditMode::Insert, "○○", "○ \n○", 0,
         2},
        {"typing on the line after Enter", "东\n月", 5, StripKey::Other, EditMode::Insert, "○ \n", "○ \n●", 4, 2},
        {"Backspace removes the cell of the removed character", "东月", 2, StripKey::Backspace, EditMode::Insert, "○○●",
         "○●", 0, 2},
        {"Delete removes the cell of the removed character", "风月", 0, StripKey::Delete, EditMode::Insert, "○○●", "○●",
         0, 2},
        {"removing a half-width character keeps the cells", "东月", 2, StripKey::Backspace, EditMode::Insert, "○●",
         "○●", 0, 2},
        {"removing a line break joins the strip lines", "东月", 2, StripKey::Backspace, EditMode::Insert, "○ \n●", "○●",
         0, 2},
        {"removing the last character empties the strip", "", 0, StripKey::Backspace, EditMode::Insert, "○", "", 0, 0},
    };
    for (const Case &c : cases) {
        const StripUpdate u = updateToneStrip(t, QString::fromUtf8(c.text), c.cursor, c.key, c.mode,
                                              QString::fromUtf8(c.before), Workbench::Poem);
        EXPECT_EQ(u.strip, QString::fromUtf8(c.after)) << c.what;
        EXPECT_FALSE(u.recomputed) << c.what;
        EXPECT_EQ(u.selection.byteOffset, c.selByte) << c.what;
        EXPECT_EQ(u.selection.byteLength, c.selBytes) << c.what;
        EXPECT_TRUE(u.prompt.isEmpty()) << c.what;
    }
}

TEST(ToneStrip, PasteAndOtherBulkChangesRecompute)
{
    const RhymeTable t = smallTable();
    const QString poem = QStringLiteral("东风月看东，月雪东风中。\n甲甲，东。");
    for (StripKey key : {StripKey::Paste, StripKey::Other, StripKey::Backspace}) {
        const StripUpdate u =
            updateToneStrip(t, poem, bytes(poem), key, EditMode::Insert, QStringLiteral("○"), Workbench::Poem);
        EXPECT_EQ(u.strip, toneStrip(t, poem, Workbench::Poem));
        EXPECT_TRUE(u.recomputed);
        EXPECT_TRUE(u.prompt.isEmpty());
    }
}

TEST(ToneStrip, LivePromptAgainstThePattern)
{
    const RhymeTable t = smallTable();
    // Bytes: ○ 0, ● 2, △ 4, ⊙ 6, ， 8, the line break 10, ● 11, ○ 13, ▲ 15, 。 17.
    const QString pattern = QStringLiteral("○●△⊙，\n●○▲。");
    struct Case {
        const char *what;
        const char *text;
        const char *prompt;
        const char *strip;          // the fill-ci strip after the character typed
        TextSelection inPattern;    // the pattern's two bytes at the offset of the character typed
        const char *patternSymbol;  // what they hold
    };
    const Case cases[] = {
        {"oblique where the pattern is level", "月", "此处当用平声", "●", {0, 2, 0, 1}, "○"},
        {"level where the pattern is oblique", "东风", "此处当用仄声", "○○", {2, 2, 1, 1}, "●"},
        {"agreeing tones", "东月", "", "○●", {2, 2, 1, 1}, "●"},
        {"看 takes its ci tone, level, and agrees", "看", "", "○", {0, 2, 0, 1}, "○"},
        {"a level rhyme accepts anything", "东月月", "", "○●●", {4, 2, 2, 1}, "△"},
        {"either accepts anything", "东月东月", "", "○●○●", {6, 2, 3, 1}, "⊙"},
        {"characters of either tone and unknown ones never prompt", "重甲", "", "⊙  ", {2, 2, 1, 1}, "●"},
        {"the next line, at the byte offset of the pattern",
         "东月东东，\n东",
         "此处当用仄声",
         "○●○○  \n○",
         {11, 2, 6, 1},
         "●"},
        {"the next line, agreeing", "东月东东，\n月东", "", "○●○○  \n●○", {13, 2, 7, 1}, "○"},
        {"a mark typed gets blanks and no prompt", "东月东东，", "", "○●○○  ", {8, 2, 4, 1}, "，"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString before = toneStrip(t, text.chopped(1), Workbench::Ci);
        const StripUpdate u =
            updateToneStrip(t, text, bytes(text), StripKey::Other, EditMode::Insert, before, Workbench::Ci, pattern);
        EXPECT_EQ(u.prompt, QString::fromUtf8(c.prompt)) << c.what;
        EXPECT_EQ(u.strip, QString::fromUtf8(c.strip)) << c.what;
        EXPECT_EQ(u.patternSelection, c.inPattern) << c.what;
        EXPECT_EQ(pattern.mid(u.patternSelection.start, u.patternSelection.length), QString::fromUtf8(c.patternSymbol))
            << c.what;
    }
    // A paste never prompts.
    EXPECT_TRUE(
        updateToneStrip(t, QStringLiteral("月"), 2, StripKey::Paste, EditMode::Insert, {}, Workbench::Ci, pattern)
            .prompt.isEmpty());
}

TEST(ToneStrip, CursorKeysSelectTheCellAtTheCursor)
{
    const QString text = QStringLiteral("东风\n月雪");
    const QString strip = QStringLiteral("○○\n●●");
    const QString pattern = QStringLiteral("○○\n●●");
    const StripUpdate u = cursorSelection(text, 7, strip, Workbench::Ci, pattern);  // before 雪
    EXPECT_EQ(u.selection, (TextSelection{7, 2, 4, 1}));
    EXPECT_EQ(u.patternSelection, (TextSelection{7, 2, 4, 1}));
    EXPECT_EQ(cursorSelection(text, 0, strip, Workbench::Poem).selection, (TextSelection{0, 2, 0, 1}));
}

// Real poems with the real rhyme table: typing a poem keeps the strip cell
// for character with the text, and it agrees with the full recompute but
// for the blank Enter leaves, the first-line rhyme that only toneStrip marks and
// the rhymes that the fill-ci strip marks only on a full recompute.
TEST(ToneStripRealPoems, TypingAgreesWithTheFullRecompute)
{
    fx::TempStore st;
    if (!fx::loadRealRhymes(*st))
        GTEST_SKIP() << "reference pack not found";
    const RhymeTable &t = RhymeTable::of(*st);
    struct Poem {
        const char *text;
        Workbench wb;
    };
    const Poem poems[] = {
        {"床前明月光，疑是地上霜。\n举头望明月，低头思故乡。", Workbench::Poem},
        {"风急天高猿啸哀，渚清沙白鸟飞回。\n无边落木萧萧下，不尽长江滚滚来。\n万里悲秋常作客，百年多病独登台。\n"
         "艰难苦恨繁霜鬓，潦倒新停浊酒杯。",
         Workbench::Poem},
        {"国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。\n烽火连三月，家书抵万金。白头搔更短，浑欲不胜簪。\n",
         Workbench::Poem},
        {"昔人已乘黄鹤去，此地空余黄鹤楼。黄鹤一去不复返，白云千载空悠悠。晴川历历汉阳树，芳草萋萋鹦鹉洲。"
         "日暮乡关何处是？烟波江上使人愁。",
         Workbench::Poem},
        {"一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。",
         Workbench::Ci},
    };
    for (const Poem &p : poems) {
        const QString text = QString::fromUtf8(p.text);
        bool incremental = false;
        const StripUpdate typed = typeThrough(t, text, p.wb, &incremental);
        EXPECT_TRUE(incremental) << p.text;
        const QString full = toneStrip(t, text, p.wb);
        const QStringList textLines = stripTextLines(text, p.wb);
        const QStringList typedLines = typed.strip.split(QLatin1Char('\n'));
        const QStringList fullLines = full.split(QLatin1Char('\n'));
        ASSERT_EQ(typedLines.size(), textLines.size()) << p.text;
        ASSERT_EQ(fullLines.size(), textLines.size()) << p.text;

        // The one cell where only toneStrip marks a rhyme: the character before
        // the first "，" of the line of the poem's first sentence end.
        int rhymeLine = -1, rhymeCell = -1;
        if (p.wb == Workbench::Poem)
            for (int l = 0; l < textLines.size() && rhymeLine < 0; ++l) {
                const QList<char32_t> cs = store::text::chars(textLines[l]);
                if (std::none_of(cs.begin(), cs.end(), isSentenceEnd))
                    continue;
                rhymeLine = l;
                int cells = 0;
                for (char32_t c : cs) {
                    if (c == U'，') {
                        rhymeCell = cells - 1;
                        break;
                    }
                    if (c >= 0x80)
                        ++cells;
                }
            }
        for (int l = 0; l < textLines.size(); ++l) {
            const QStringList a = stripCells(typedLines[l]), b = stripCells(fullLines[l]);
            const int chars = int(
                std::count_if(textLines[l].cbegin(), textLines[l].cend(), [](QChar c) { return c.unicode() >= 0x80; }));
            ASSERT_EQ(a.size(), chars) << p.text << " line " << l;
            ASSERT_EQ(b.size(), chars) << p.text << " line " << l;
            for (int k = 0; k < chars; ++k) {
                // The fill-ci strip marks no rhymes while typing.
                if (p.wb == Workbench::Ci && a[k] != b[k]) {
                    EXPECT_EQ(rhymeMark(a[k]), b[k]);
                    continue;
                }
                if (l == rhymeLine && k == rhymeCell && a[k] != b[k]) {
                    EXPECT_TRUE(b[k] == QStringLiteral("△") || b[k] == QStringLiteral("▲"));
                    continue;
                }
                EXPECT_EQ(a[k], b[k]) << p.text << " line " << l << " cell " << k;
            }
        }
        // A paste gives exactly the full recompute.
        EXPECT_EQ(updateToneStrip(t, text, bytes(text), StripKey::Paste, EditMode::Insert, {}, p.wb).strip, full);

        // Removing the characters one by one from the middle keeps the strip
        // aligned: Backspace takes the cell of the removed character (a
        // removed line break joins two strip lines).
        QString cur = text;
        QString strip = full;
        while (!cur.isEmpty()) {
            const int at = store::text::length(cur) / 2;
            const char32_t removed = store::text::charAt(cur, at);
            // The expected cells: those before the change, less the removed one.
            QList<QStringList> expected;
            for (const QString &line : strip.split(QLatin1Char('\n')))
                expected << stripCells(line);
            const QStringList oldLines = stripTextLines(cur, p.wb);
            int line = 0, offset = at;
            while (offset > oldLines[line].size()) {
                offset -= int(oldLines[line].size()) + 1;
                ++line;
            }
            if (removed == U'\n') {
                expected[line] += expected[line + 1];
                expected.removeAt(line + 1);
            } else if (removed >= 0x80) {
                const QString before = oldLines[line].left(offset);
                expected[line].removeAt(
                    int(std::count_if(before.cbegin(), before.cend(), [](QChar c) { return c.unicode() >= 0x80; })));
            }
            cur = store::text::mid(cur, 0, at) + store::text::mid(cur, at + 1);
            const StripUpdate u = updateToneStrip(t, cur, store::text::byteOffsetOfChar(cur, at), StripKey::Backspace,
                                                  EditMode::Insert, strip, p.wb);
            strip = u.strip;
            const bool wraps = p.wb == Workbench::Poem && oldLines.size() != stripTextLines(cur, Workbench::Ci).size() +
                                                                                 (removed == U'\n' ? 1 : 0);
            if (wraps || cur.isEmpty())
                continue;  // a line of more than 120 bytes rewraps: recomputed
            EXPECT_FALSE(u.recomputed) << p.text;
            QList<QStringList> got;
            for (const QString &l : strip.split(QLatin1Char('\n')))
                got << stripCells(l);
            ASSERT_EQ(got, expected) << p.text << " removing at " << at;
        }
        EXPECT_TRUE(strip.isEmpty());
    }
}

namespace {

// The cell of each character of the random edits below under smallTable:
// its tone in the compose-poem strip (诗韵平仄) and in the fill-ci strip
// (词韵平仄), two blanks for a character the table lacks and for the marks,
// and the rhyme mark its cell takes before a sentence end (△ for ○ and ⊙,
// ▲ for the rest).
struct ExpectedCell {
    char32_t ch;
    const char *poem;
    const char *ci;
    const char *rhyme;
};
constexpr ExpectedCell kExpectedCells[] = {
    {U'东', "○", "○", "△"},   {U'月', "●", "●", "▲"},   {U'看', "⊙", "○", "△"},   {U'甲', "  ", "  ", "▲"},
    {U'𠀋', "  ", "  ", "▲"}, {U'，', "  ", "  ", "▲"}, {U'。', "  ", "  ", "▲"}, {U'？', "  ", "  ", "▲"},
};

// A cell holds its character's tone, or a rhyme mark a sentence end after
// the character left.  The fill-ci strip marks rhymes only on a full
// recompute, each with the mark of its own tone.  The compose-poem strip
// gives the rhyme before the first line's comma the mark of the line's
// rhyme, and a sentence end typed after a cell already marked marks it
// again (△ becomes ▲), so there a marked cell is only checked to be a mark.
bool cellFits(char32_t ch, const QString &cell, Workbench wb)
{
    for (const ExpectedCell &e : kExpectedCells) {
        if (e.ch != ch)
            continue;
        if (cell == QString::fromUtf8(wb == Workbench::Poem ? e.poem : e.ci))
            return true;
        if (wb == Workbench::Ci)
            return cell == QString::fromUtf8(e.rhyme);
        return cell == QStringLiteral("△") || cell == QStringLiteral("▲");
    }
    return false;
}

}  // namespace

// Any sequence of edits, as a member makes them (typing, Enter, Backspace,
// Delete anywhere, in either mode, half-width characters and punctuation
// included), keeps the strip aligned with the text line for line and
// cell for character, each cell showing the tone of its character.
TEST(ToneStrip, StaysAlignedUnderRandomEditing)
{
    const RhymeTable t = smallTable();
    const QList<char32_t> alphabet{U'东', U'月', U'看', U'甲', U'，', U'。', U'？', U'a', U' ', U'\n', U'𠀋'};
    QRandomGenerator rng(11);
    for (Workbench wb : {Workbench::Poem, Workbench::Ci}) {
        QList<char32_t> text;
        QString strip;
        char32_t lastOver = 0;
        for (int step = 0; step < 3000; ++step) {
            const int pos = int(rng.bounded(quint32(text.size() + 1)));
            const bool remove = !text.isEmpty() && rng.bounded(4) == 0;
            const bool overwrite = !remove && pos < text.size() && rng.bounded(3) == 0;
            StripKey key = StripKey::Other;
            int cursor = pos;
            if (remove) {
                const bool backspace = pos > 0 && rng.bounded(2) == 0;
                const int at = backspace ? pos - 1 : std::min(pos, int(text.size()) - 1);
                text.removeAt(at);
                cursor = at;
                key = backspace ? StripKey::Backspace : StripKey::Delete;
            } else {
                const char32_t c = alphabet[int(rng.bounded(quint32(alphabet.size())))];
                if (overwrite && c != U'\n') {
                    lastOver = text[pos];
                    text[pos] = c;
                } else {
                    lastOver = 0;
                    text.insert(pos, c);
                }
                cursor = pos + 1;
                key = c == U'\n' ? StripKey::Enter : StripKey::Other;
            }
            const QString s = store::text::fromChars(text);
            const StripUpdate u = updateToneStrip(t, s, store::text::byteOffsetOfChar(s, cursor), key,
                                                  overwrite ? EditMode::Overwrite : EditMode::Insert, strip, wb);
            strip = u.strip;
            // Only two changes at once (a line break typed over) recompute;
            // the compose-poem strip also rewraps lines of over 120 bytes.
            if (wb == Workbench::Ci) {
                EXPECT_TRUE(!u.recomputed || lastOver == U'\n') << "step " << step;
            }
            const QStringList textLines = stripTextLines(s, wb);
            const QStringList stripLines = strip.split(QLatin1Char('\n'));
            ASSERT_EQ(stripLines.size(), textLines.size()) << "step " << step;
            for (int l = 0; l < textLines.size(); ++l) {
                QList<char32_t> wide;  // the double-byte characters of the line, one per cell
                for (char32_t c : store::text::chars(textLines[l]))
                    if (c >= 0x80)
                        wide << c;
                const QStringList cells = stripCells(stripLines[l]);
                ASSERT_EQ(cells.size(), wide.size()) << "step " << step << " line " << l;
                for (int k = 0; k < cells.size(); ++k)
                    ASSERT_TRUE(cellFits(wide[k], cells[k], wb))
                        << "step " << step << " line " << l << " cell " << k << ": "
                        << QString::fromUcs4(&wide[k], 1).toStdString() << " has " << cells[k].toStdString();
            }
            ASSERT_LE(u.selection.start + u.selection.length, strip.size());
        }
    }
}

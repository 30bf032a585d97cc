// The draft of a workbench: the strip follows every kind of change of the
// writing box, the live tone prompt comes once per typed character and
// never on a paste, and undo restores text and strip together.
#include <gtest/gtest.h>

#include "composition/rhymetable.h"
#include "composition/tonestrip.h"
#include "smallrhymetable.h"
#include "store/text.h"
#include "workbench/draft.h"

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace qinvera;
using namespace qinvera::workbench;
using composition::RhymeRecord;
using composition::RhymeTable;

namespace {

RhymeTable smallTable() { return qinvera::testing::smallRhymeTable(); }

// The cells of every strip line (the blank Enter leaves at a line end is no cell).
QList<QStringList> cells(const QString &strip)
{
    QList<QStringList> out;
    for (const QString &line : strip.split(QLatin1Char('\n')))
        out << composition::stripCells(line);
    return out;
}

// Types `text` at the cursor, one character after another, as the keyboard does.
DraftUpdate typeAt(Draft &d, int at, const QString &text)
{
    DraftUpdate u;
    QString t = d.text();
    for (char32_t c : store::text::chars(text)) {
        const QString ch = QString::fromUcs4(&c, 1);
        t.insert(at, ch);
        at += int(ch.size());
        u = d.change(t, at, ChangeSource::Keyboard);
    }
    return u;
}

}  // namespace

TEST(TextChange, TheCursorPlacesAChangeBetweenEqualNeighbours)
{
    struct Case {
        const char *what;
        const char *before;
        const char *after;
        int cursor;  // characters, after the change
        int at;
        const char *removed;
        const char *inserted;
    };
    const Case cases[] = {
        {"typed before the same character", "东", "东东", 1, 0, "", "东"},
        {"typed after the same character", "东", "东东", 2, 1, "", "东"},
        {"Backspace of the first of two equal characters", "月月", "月", 0, 0, "月", ""},
        {"Backspace of the second", "月月", "月", 1, 1, "月", ""},
        {"a selection typed over", "东风月", "东雪", 2, 1, "风月", "雪"},
        {"an input-method phrase", "东。", "东风月。", 3, 1, "", "风月"},
        {"nothing changed", "东风", "东风", 1, 2, "", ""},
    };
    for (const Case &c : cases) {
        const TextChange ch = textChange(QString::fromUtf8(c.before), QString::fromUtf8(c.after), c.cursor);
        if (QString::fromUtf8(c.removed).isEmpty() && QString::fromUtf8(c.inserted).isEmpty()) {
            EXPECT_TRUE(ch.isNone()) << c.what;
            continue;
        }
        EXPECT_EQ(ch.at, c.at) << c.what;
        EXPECT_EQ(ch.removed, QString::fromUtf8(c.removed)) << c.what;
        EXPECT_EQ(ch.inserted, QString::fromUtf8(c.inserted)) << c.what;
    }
}

TEST(Draft, TypingAPoemKeyByKeyKeepsTheStripAsReopeningWouldShowIt)
{
    const RhymeTable t = smallTable();
    struct Case {
        const char *what;
        const char *poem;
        const char *strip;  // cells as the rules give them
    };
    const Case cases[] = {
        // The first clause ends on 东, of the group of 中 before the "。": both rhyme.
        {"one-line couplet: the first line rhymes as soon as the couplet closes", "东风月看东，月雪东风中。",
         "○○●⊙△  ●●○○△  "},
        {"two-line couplet: only the character before the sentence end", "东风月看东，\n月雪东风中。",
         "○○●⊙○  \n●●○○△  "},
        {"an unknown character before a question mark, half-width letters without cells", "甲a乙？\n东", "  ▲  \n○"},
    };
    for (const Case &c : cases) {
        Draft d(t, Workbench::Poem);
        d.load(QString());
        typeAt(d, 0, QString::fromUtf8(c.poem));
        EXPECT_EQ(d.text(), QString::fromUtf8(c.poem)) << c.what;
        EXPECT_EQ(cells(d.strip()), cells(QString::fromUtf8(c.strip))) << c.what;
        // And it is what reopening the record computes.
        EXPECT_EQ(cells(d.strip()), cells(composition::toneStrip(t, d.text(), Workbench::Poem))) << c.what;
    }
}

TEST(Draft, EveryKindOfEditKeepsTheStripAlignedWithTheText)
{
    // Tones of the small table: 东 风 中 level ○, 月 雪 oblique ●, 看 either
    // ⊙; marks and punctuation take a blank cell.  The character before a
    // sentence end takes the rhyme mark (△ after ○ and ⊙); at the first
    // sentence end, the character before the first "，" of that line takes
    // the same mark when it shares the ci group of the character before the
    // first "。" (东 and 中 do, 月 does not).
    const RhymeTable t = smallTable();
    const QString start = QStringLiteral("东风月看东，\n月雪东风中。");
    struct Case {
        const char *what;
        int from, to;      // UTF-16 range of start replaced
        const char *with;  // the replacement
        ChangeSource source;
        const char *strip;  // the strip of the text after the change
    };
    const Case cases[] = {
        {"a character inserted in the middle of a line", 2, 2, "雪", ChangeSource::Keyboard, "○○●●⊙○  \n●●○○△  "},
        {"a character typed over another", 1, 2, "月", ChangeSource::Keyboard, "○●●⊙○  \n●●○○△  "},
        {"Backspace in the middle", 1, 2, "", ChangeSource::Keyboard, "○●⊙○  \n●●○○△  "},
        {"a selection across the line break deleted", 3, 9, "", ChangeSource::Keyboard, "○○●○○△  "},
        {"a selection typed over", 0, 3, "月", ChangeSource::Keyboard, "●⊙○  \n●●○○△  "},
        {"an input-method phrase committed mid-line", 2, 2, "中中", ChangeSource::Keyboard, "○○○○●⊙○  \n●●○○△  "},
        {"the sentence end deleted: the rhyme mark goes", 12, 13, "", ChangeSource::Keyboard, "○○●⊙○  \n●●○○○"},
        {"a character put in before the sentence end: the mark moves to it", 12, 12, "月", ChangeSource::Keyboard,
         "○○●⊙○  \n●●○○○▲  "},
        {"Enter splits a line", 3, 3, "\n", ChangeSource::Keyboard, "○○●\n⊙○  \n●●○○△  "},
        // Joined on one line, the first clause's 东 rhymes with 中.
        {"Backspace of a line break joins the lines", 6, 7, "", ChangeSource::Keyboard, "○○●⊙△  ●●○○△  "},
        // The pasted line holds the first sentence end now: its 风 rhymes.
        {"a paste in the middle", 7, 7, "东风。\n", ChangeSource::Paste, "○○●⊙○  \n○△  \n●●○○△  "},
        {"half-width characters", 2, 2, "ab", ChangeSource::Keyboard, "○○●⊙○  \n●●○○△  "},
    };
    for (const Case &c : cases) {
        Draft d(t, Workbench::Poem);
        d.load(start);
        QString text = start;
        text.replace(c.from, c.to - c.from, QString::fromUtf8(c.with));
        const int cursor = c.from + int(QString::fromUtf8(c.with).size());
        const DraftUpdate u = d.change(text, cursor, c.source);
        EXPECT_EQ(cells(u.strip), cells(QString::fromUtf8(c.strip))) << c.what;
        EXPECT_EQ(d.strip(), u.strip) << c.what;
        EXPECT_TRUE(u.prompt.isEmpty()) << c.what;
    }
}

TEST(Draft, UndoRestoresTextStripAndCursor)
{
    const RhymeTable t = smallTable();
    Draft d(t, Workbench::Poem);
    d.load(QStringLiteral("东风。"));
    const QString loadedStrip = d.strip();
    EXPECT_FALSE(d.canUndo());

    typeAt(d, 2, QStringLiteral("月"));  // 东风月。
    const QString afterTyping = d.strip();
    d.change(QStringLiteral("东月。"), 1, ChangeSource::Keyboard);  // Backspace of 风
    d.change(QStringLiteral("东月。雪雪"), 5, ChangeSource::Paste);

    DraftRestore r = d.undo();
    EXPECT_EQ(r.text, QStringLiteral("东月。"));
    EXPECT_EQ(d.text(), r.text);
    r = d.undo();
    EXPECT_EQ(r.text, QStringLiteral("东风月。"));
    EXPECT_EQ(r.strip, afterTyping);
    EXPECT_EQ(r.cursor, 2);  // where 风 stood before it was taken out
    r = d.undo();
    EXPECT_EQ(r.text, QStringLiteral("东风。"));
    EXPECT_EQ(r.strip, loadedStrip);
    EXPECT_FALSE(d.canUndo());

    // The strip after an undo goes on following the text.
    typeAt(d, 3, QStringLiteral("雪"));
    EXPECT_EQ(cells(d.strip()), cells(composition::toneStrip(t, QStringLiteral("东风。雪"), Workbench::Poem)));

    // The history is bounded; loading a record starts it afresh.
    for (int i = 0; i < Draft::kHistoryDepth + 20; ++i)
        typeAt(d, int(d.text().size()), QStringLiteral("东"));
    int undone = 0;
    while (d.canUndo()) {
        d.undo();
        ++undone;
    }
    EXPECT_EQ(undone, Draft::kHistoryDepth);
    d.load(QStringLiteral("东"));
    EXPECT_FALSE(d.canUndo());
}

TEST(Draft, LiveTonePromptOncePerTypedCharacter)
{
    const RhymeTable t = smallTable();
    // Places: ○ ● △ ▲ ⊙ on the first line, ○ on the second.
    const QString pattern = QStringLiteral("○●△▲⊙。\n○");
    Draft d(t, Workbench::Ci);
    d.load(QString());
    d.setPattern(pattern);

    EXPECT_EQ(typeAt(d, 0, QStringLiteral("月")).prompt, QStringLiteral("此处当用平声"));
    EXPECT_EQ(typeAt(d, 1, QStringLiteral("东")).prompt, QStringLiteral("此处当用仄声"));
    // △, ▲ and ⊙ accept any tone; characters of either tone or unknown ones never prompt.
    EXPECT_EQ(typeAt(d, 2, QStringLiteral("月")).prompt, QString());
    EXPECT_EQ(typeAt(d, 3, QStringLiteral("东")).prompt, QString());
    EXPECT_EQ(typeAt(d, 4, QStringLiteral("月")).prompt, QString());
    EXPECT_EQ(typeAt(d, 5, QStringLiteral("。")).prompt, QString());
    EXPECT_EQ(typeAt(d, 6, QStringLiteral("\n重")).prompt, QString());

    // Moving the cursor or typing elsewhere does not raise it again.
    EXPECT_TRUE(d.cursorMoved(0).prompt.isEmpty());

    // A paste never prompts, whatever it holds.
    Draft p(t, Workbench::Ci);
    p.load(QString());
    p.setPattern(pattern);
    EXPECT_TRUE(p.change(QStringLiteral("月东"), 2, ChangeSource::Paste).prompt.isEmpty());

    // An input-method phrase gives one prompt for its first misplaced character.
    Draft ph(t, Workbench::Ci);
    ph.load(QString());
    ph.setPattern(pattern);
    const DraftUpdate u = ph.change(QStringLiteral("东东"), 2, ChangeSource::Keyboard);
    EXPECT_EQ(u.prompt, QStringLiteral("此处当用仄声"));
    EXPECT_EQ(cells(u.strip), cells(QStringLiteral("○○")));

    // Undone and typed again, the character is prompted again.
    ph.undo();
    EXPECT_EQ(typeAt(ph, 0, QStringLiteral("月")).prompt, QStringLiteral("此处当用平声"));
}

TEST(Draft, FillCiStripWhileTypingAndOnPaste)
{
    const RhymeTable t = smallTable();
    const QString ci = QStringLiteral("东风月，看雪。");
    Draft typed(t, Workbench::Ci);
    typed.load(QString());
    const DraftUpdate u = typeAt(typed, 0, ci);
    // Ci tones (看 is level in the ci rhymes), blanks for the marks, and the
    // rhyme mark as soon as the sentence end is typed; the strip's selection
    // is the cell of the character typed last.
    EXPECT_EQ(cells(u.strip), cells(QStringLiteral("○○●  ○▲  ")));
    EXPECT_EQ(u.stripSelection.byteOffset, 12);

    // A paste computes the strip as reopening does, with the rhyme mark.
    Draft pasted(t, Workbench::Ci);
    pasted.load(QString());
    EXPECT_EQ(cells(pasted.change(ci, int(ci.size()), ChangeSource::Paste).strip), cells(QStringLiteral("○○●  ○▲  ")));
    Draft reopened(t, Workbench::Ci);
    reopened.load(ci);
    EXPECT_EQ(reopened.strip(), pasted.strip());
}

#pragma once
// The steps of the detailed analysis (prosodyanalysis.h), each usable and
// testable alone.  analyzeRegulatedVerse and analyzeCi run them in order:
//
// Regulated verse: the counted characters in clauses (countedClauses), the
// lines of the genre (linesOfGenre), the rhymes of the poem and the group
// they share (readVerseRhymes), whether the first line rhymes
// (firstLineRhymes), the 粘对 chain that fits best with every line judged
// against it (bestToneChain, judgeLine), the breaks of the chain
// (chainBreak), and the rhymes judged against the group
// (evenLineRhymeFindings, firstLineRhymeFinding).
//
// Ci, once per stored form of the tune: the poem's clauses aligned with the
// form's (alignClauses), the characters paired with the form's symbols
// (pairCharacters), every pair judged (judgePairs), the rhymes cut into runs
// that share one 部 (rhymeRuns, runGroup), each run judged (judgeRhymeRun);
// fitForm does all of it for one form.
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

#include "composition/prosodyanalysis.h"
#include "composition/prosodytable.h"

namespace qinvera::composition {

struct TuneForm;

namespace prosody {

// How the tone of a character of both tones was fixed before the lines are judged.
enum class ReadingChoice {
    None,  // not fixed: the place decides (两读)
    Word,  // by the reading of the word it stands in
    Usual  // by the tone the poets kept to where no word decides (poemld 常读)
};

// One counted character of the text.
struct CountedChar {
    char32_t character = 0;
    int textPos = -1;                      // UTF-16 position in the text
    int codePoint = -1;                    // the same counted in code points
    const CharProsody *prosody = nullptr;  // nullptr: the table does not hold it
    Tone tone = Tone::Either;              // its shi or ci tone
    ReadingChoice choice = ReadingChoice::None;
    QString syllable;  // the word's reading when choice is Word ("zhèng")
};
using Clause = QList<CountedChar>;

// The clauses of a text: runs of counted characters (Han characters and
// other letters beyond ASCII) between marks and line breaks; blanks
// (space, tab, ideographic space) neither count nor end a clause.  Each
// character takes its ci tone when `ciTones`, else its shi tone.  With
// `ciTones` a □ (a character lost in the source) counts too, with no record.
QList<Clause> countedClauses(const ProsodyTable &table, const QString &content, bool ciTones);

// The tone of a pinyin syllable with tone marks: level for the first and
// second tones, oblique for the third and fourth, Either for the neutral tone.
Tone toneOfSyllable(const QString &syllable);

// Fixes the tone of each character of both tones before the lines are
// judged: a character whose modern readings differ in tone takes the tone
// of the reading the word it stands in gives, when that is not its most
// common modern reading (`readings`: one syllable or empty per code point
// of the text, as store::WordReadings::readingsOf answers); otherwise, or
// where no word decides, its usual tone when it has one.  The rest keep
// both tones and the place decides.
void fixReadings(QList<Clause> &clauses, const QStringList &readings);

// ---------------------------------------------------------------- regulated verse

struct Genre {
    const char16_t *name;
    int lineLength;
    int lines;
};

// 五绝, 七绝, 五律, 七律 by their short or long names; nullptr for another.
const Genre *genreNamed(const QString &name);
// The genre of `lineLength` × `lines` characters; nullptr when none has the count.
const Genre *genreOfCount(int characters);

// The lines of a poem of the genre: its clauses when they have the genre's
// shape, else its characters cut into lines of the genre's length; empty
// when the character count is not the genre's.
QList<Clause> linesOfGenre(const QList<Clause> &clauses, const Genre &genre);

// A line judged against one pattern of the chain: its findings and what
// they cost (a fault 1 or 0.5, a licence 0.05).
struct LineJudgement {
    double cost = 0;
    QList<Finding> findings;
};

// Judges one line of five or seven characters against the pattern of its
// place: `coreHead` is the tone of the second character of the last five
// (the core), `levelEnd` whether the line ends on a level tone (a rhyming
// line).  The four patterns of the core:
//   仄仄平平仄 (oblique head, oblique end)   平平平仄仄 (level head, oblique end)
//   平平仄仄平 (level head, level end)       仄仄仄平平 (oblique head, level end)
// seven characters put two of the opposite of the head before them, and
// only the second of them is judged.  `next` is the following line of the
// couplet (the rescue of a 拗 in the next line), nullptr for none.  Beside
// the faults and licences, characters of both tones at the judged places
// are named with the tone the place wants (两读; not the rhyme of a
// level-ending line, which the rhymes judge) and characters the table
// lacks are named (未收字).
LineJudgement judgeLine(const Clause &line, int lineNo, Tone coreHead, bool levelEnd, const Clause *next);

// The rhymes of a regulated poem: the last character of every line, the
// groups each may rhyme in, and the group of the poem.
struct VerseRhymes {
    QList<const CountedChar *> evenEnds;  // the ends of lines 2, 4 …
    QList<GroupSet> evenGroups;           // their groups of the rhyme's tone
    const CountedChar *firstEnd = nullptr;
    GroupSet firstGroups;
    bool oblique = false;  // most even lines end on an oblique tone
    int group = -1;        // the group of the poem, -1 for none
};
// The even lines decide the group (the one most of them share); the first
// line, when it ends on the rhyme's tone or on either tone, breaks their ties.
// The ends point into `lines`.
VerseRhymes readVerseRhymes(const ProsodyTable &table, const QList<Clause> &lines);
// The first line rhymes when it ends on a level tone, or on either tone
// and in the poem's group.
bool firstLineRhymes(const VerseRhymes &rhymes);
// The rhyme characters (the first line's when it rhymes) and the poem's group.
QString rhymeSummary(const ProsodyTable &table, const VerseRhymes &rhymes, bool withFirst);

// The 粘对 chain: the core head of every line and each line's judgement
// against it, the even lines and (when `firstRhymes`) the first ending
// level.  A break of 粘 or 对 costs less than a line that fits the other
// head, more than one odd position, so a single line out of the chain
// starts the chain again there.
struct ToneChain {
    QList<Tone> coreHeads;
    QList<LineJudgement> judgements;
};
ToneChain bestToneChain(const QList<Clause> &lines, bool firstRhymes);

// The tone of the second character of a line of `lineLength` with the core head.
Tone secondCharacterTone(int lineLength, Tone coreHead);
// 失对 (the second line of a couplet against the first) or 失粘 (the first
// line of a couplet against the couplet before) where line `index` (from
// 0) does not follow the chain of the line before; none otherwise.
std::optional<Finding> chainBreak(const QList<Clause> &lines, const ToneChain &chain, int index);

// The faults of the even lines' rhymes (出韵: an oblique tone, a
// neighbouring group, another group) and the notes of rhymes the table
// cannot place (未收字).
QList<Finding> evenLineRhymeFindings(const ProsodyTable &table, const VerseRhymes &rhymes, int lineLength);
// The first line's rhyme when it rhymes: in the group (首句入韵), in a
// neighbouring group (孤雁出群, a licence) or in another (出韵).
std::optional<Finding> firstLineRhymeFinding(const ProsodyTable &table, const VerseRhymes &rhymes, int lineLength);

// ---------------------------------------------------------------- ci

// Where a character of the poem stands: clause and position, from 1.
struct PlaceInPoem {
    int clause = 0;
    int position = 0;
};
// The poem as the ci analysis reads it: its clauses, its characters in
// reading order and where each stands.
struct CiText {
    QList<Clause> clauses;
    QList<int> clauseLengths;
    QList<CountedChar> characters;
    QList<PlaceInPoem> places;
};
CiText ciText(const ProsodyTable &table, const QString &content);
// The same from the text's clauses as countedClauses reads them with ci tones.
CiText ciTextOf(QList<Clause> clauses);

// Runs of clauses aligned with each other: poem clauses [poemBegin,
// poemEnd) with form clauses [formBegin, formEnd).  One side may be empty
// (a clause more or less).
struct ClauseGroup {
    int poemBegin = 0;
    int poemEnd = 0;
    int formBegin = 0;
    int formEnd = 0;
    bool operator==(const ClauseGroup &) const = default;
};
struct ClauseAlignment {
    double division = 0;  // what the alignment costs: 0 when every clause has its own
    QList<ClauseGroup> groups;
};
// Aligns the poem's clauses (their lengths) with the form's: a run of one
// to three clauses of the poem against a run of one to three of the form
// (a clause divided otherwise: 0.5 for each clause beyond one on either
// side, 2 for each character the two runs differ by), or a clause of
// either left alone (1, and 2 for each of its characters).
// With the text, of alignments equal by length the one whose clauses fit
// their tones best.
ClauseAlignment alignClauses(const QList<int> &poemClauseLengths, const TuneForm &form, const CiText *text = nullptr);

// A character of the poem and the symbol of the form it stands for.
struct Pairing {
    int poemIndex = -1;  // into the poem's characters, -1 for a missing one
    int symbol = -1;     // into the form's symbols, -1 for an extra character
    bool operator==(const Pairing &) const = default;
};
// The tone a symbol of a form wants (○ △ level, ● ▲ oblique, ⊙ either).
Tone symbolTone(char32_t symbol);
// Pairs the characters of each clause group with the symbols of its form
// clauses one by one.  Where a group has characters more or fewer, they
// make one block, put where the rest fits the form's tones best (ties: the
// earliest place, where 领字 and 衬字 stand).
QList<Pairing> pairCharacters(const CiText &text, const TuneForm &form, const QList<ClauseGroup> &groups);

// A rhyme of the poem: the character and the rhyme symbol it stands for.
struct RhymeAt {
    int poemIndex = 0;
    int symbol = 0;
};
struct PairJudgement {
    QList<Finding> findings;  // 多字, 少字, 平仄
    int toneFaults = 0;
    QString borrowed;  // characters whose ci tone is taken from the shi book (平水韵 only)
    QList<RhymeAt> rhymes;
};
// Judges the pairs in order: an extra character (多字), a run of missing
// ones (少字, told at the character after the run), a tone against its
// symbol (平仄); collects the rhymes.
// Without `notes` the findings have no note text (and no borrowed
// characters are collected): what a fit costs, for comparing forms.
PairJudgement judgePairs(const ProsodyTable &table, const CiText &text, const TuneForm &form,
                         const QList<Pairing> &pairs, bool notes = true);

// A run of rhymes that share one 部: rhymes [begin, end) of the list.
struct RhymeRun {
    int begin = 0;
    int end = 0;
    bool operator==(const RhymeRun &) const = default;
};
// Cuts the rhymes into runs of one rhyme symbol (△ or ▲); where the form
// changes rhyme, a stanza start begins a new run as well, and so does each
// symbol marked in `changes` (rhymeChangesOf).
QList<RhymeRun> rhymeRuns(const TuneForm &form, const QList<RhymeAt> &rhymes, const QList<bool> &changes = {});
// Where a form changes its rhyme between rhymes of one symbol, read from
// the form's own example (the books mark 换韵 there; the patterns keep only
// △ and ▲): true at the symbol of a rhyme whose 部 is not that of the
// rhymes before it in the run, when the next rhyme of the run shares its 部
// (a single odd rhyme is no change).  Empty when the form has no example
// of its length.
QList<bool> rhymeChangesOf(const ProsodyTable &table, const TuneForm &form);
// The ci group most rhymes of the run share (ties: the group of the
// earliest rhyme that has one of them), -1 when none has a group.
int runGroup(const CiText &text, const QList<RhymeAt> &rhymes, const RhymeRun &run);

// The neighbouring 部 of 词林正韵 that Song ci rhyme together as a matter
// of course (通押), as pairs of 部 numbers: a rhyme of the one in a run of
// the other is a licence, not 出韵.
constexpr int kMixedSectionPairs = 14;
extern const std::array<std::pair<int, int>, kMixedSectionPairs> kMixedSections;
// The 部 among `sections` (bits by 部 number) mixed with `section`, 0 for none.
int mixedSectionOf(int section, quint32 sections);
// 入声作三声 (词林正韵): in an oblique run an entering tone stands for the
// 上去 of the 部 its tone went to in the northern speech of the Song (屋沃 →
// 鱼虞, 质陌锡职缉 → 支微齐, 物月屑叶 → 车遮, 觉药 → 歌戈), as pairs
// (入声部, 舒声部).
constexpr int kEnteringAsOtherTonesPairs = 4;
extern const std::array<std::pair<int, int>, kEnteringAsOtherTonesPairs> kEnteringAsOtherTones;
// The 部 among `sections` that `section` stands for or is stood for by
// under 入声作三声 (one of them entering, the other not), 0 for none.
int enteringStandInOf(int section, quint32 sections);

struct RunJudgement {
    QList<Finding> findings;  // 出韵: a rhyme outside the run's group and its mixed 部; 通押: one in a mixed 部
                              // or an entering tone standing for 上去 (oblique runs)
    QString summary;          // the run's characters and group: "更鸣声（第十一部平声）"
};
// Without `notes`, findings without note text and no summary.
RunJudgement judgeRhymeRun(const ProsodyTable &table, const CiText &text, const TuneForm &form,
                           const QList<RhymeAt> &rhymes, const RhymeRun &run, bool notes = true);

// The poem against one form: how well it fits (compared in this order)
// and what is wrong.
struct CiFit {
    int countDiff = 0;  // characters more or fewer than the form
    double division = 0;
    int rhymeMisses = 0;
    int toneFaults = 0;
    QList<Finding> findings;
    QString rhymes;
};
CiFit fitForm(const ProsodyTable &table, const CiText &text, const TuneForm &form);
// The same with the clauses already aligned (alignClauses with the text).
// Without `notes` only what the fit costs is sure (countDiff, division,
// rhymeMisses, toneFaults): the findings have no note text, no rhymes.
CiFit fitForm(const ProsodyTable &table, const CiText &text, const TuneForm &form, const ClauseAlignment &alignment,
              bool notes = true);

}  // namespace prosody

// analyzeCi() of a text already read (prosody::ciText).
Analysis analyzeCiText(const ProsodyTable &table, const prosody::CiText &text, const QList<TuneForm> &forms);

}  // namespace qinvera::composition

#pragma once
// The poem text format: how poems travel in plain text files.
//
// A file is a sequence of lines (CR, LF or CR LF end a line; a line wider
// than a set number of bytes is read as several).  Blank lines — empty or
// only blanks and tabs — are skipped everywhere.  Markers found anywhere in
// a line give it its meaning; the text after a marker is the rest of the
// line behind its first occurrence, trimmed of blanks.
//
// Classical poems (the full form):
//   title line      ">"  [genre "·"] title
//   author line     "ZZ" [era "·"] author
//   content lines   re-flowed into one sentence per line, cut after "。"
//   annotation      "ZS" text, further lines belong to it
//   impressions     "GX" text, further lines belong to it
//   source          "CC" text, further lines belong to it
// The title, author and annotation markers can be set; "GX" and "CC" are
// fixed.  A title line starts a new poem, also inside a block; a block's
// marker ends any other block.
//
// Lines taken as they stand: a line that begins with "\=" is one line of
// the field in progress (the content, or the block last started), its text
// the rest of the line exactly (no marker read in it, nothing trimmed, no
// re-flow; "\=" alone is an empty line); a line that begins with "\+"
// continues the line before it (a long line written in pieces); a line
// "\\-" takes the line break off the end of the field in progress (the
// re-flow ends a content in "。" with one, a stored content may have
// none).  The
// importable export writes a poem's content or block this way when the
// plain form would not read back as it is stored: a ">" or another marker in
// the text, blanks at a line's end, empty lines, lines not cut after "。".
//
// Three more lines keep what the title and author lines cannot: a line that
// begins with "\>" gives the poem's title exactly (the rest of the line,
// blanks and all; the title line stands for readers of the file), and the
// line "\@年代照录" says that from there on every poem keeps the era of its
// author line, also when its author is already in the library with
// another era (without it the stored author's era wins); a line
// "\@作者编号" followed by a number gives the author number the poem had: an
// author that the import makes takes it while no author in the library has
// it (an author already there keeps its own).  The importable export begins
// with "\@年代照录", writes "\>" for a title that the title line would not
// give back, such as one with a blank at its end, and "\@作者编号" with the
// first poem of each author.
//
// Members' poems (the reduced form): title, author and annotation markers
// only, no "·" splits, every line trimmed first, every content line stored
// as one line, and the title may stand before or after its poem.
//
// Everything here works on decoded text; files are decoded and encoded by
// store/textfile.h.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qinvera::exchange {

// The middle dot that divides genre from title and era from author.
inline const QString kMiddleDot = QStringLiteral("\u00B7");
// Widest line the classical form reads as one line, in bytes.
inline constexpr int kClassicalLineWidth = 1024;
// The marks of the lines taken as they stand (see above).
inline const QString kVerbatimLine = QStringLiteral("\\=");
inline const QString kVerbatimMore = QStringLiteral("\\+");
inline const QString kNoFinalBreak = QStringLiteral("\\-");
inline const QString kExactTitle = QStringLiteral("\\>");
inline const QString kErasAsWritten = QStringLiteral("\\@年代照录");
inline const QString kAuthorNumber = QStringLiteral("\\@作者编号");
// Widest line the members' form reads as one line (the memo line width).
inline constexpr int kMemberLineWidth = 120;

// Walks the lines of a text once, from the position where the last line
// ended.  A line wider than `maxBytes` comes out as several pieces of at most
// `maxBytes` bytes (never inside a character).  The final line break does
// not make an empty last line.
class LineReader {
public:
    LineReader(QStringView text, int maxBytes);
    bool next(QStringView *line);
    // Number of lines the reader gives for the whole text.
    static qsizetype count(QStringView text, int maxBytes);

private:
    QStringView m_text;
    int m_max;
    qsizetype m_pos = 0;
    QStringView m_rest;  // the uncut rest of a wide line
};

// A line that is empty or holds only blanks and tabs.
bool isBlankLine(QStringView line);

// One poem as a text file gives it.
struct TextPoem {
    QString title;
    QString genre;
    QString author;
    QString era;
    QString content;
    QString annotation;
    QString impressions;
    QString source;
    QString firstSentence;
    bool exactTitle = false;  // the title as given, blanks and all
    bool ownEra = false;      // the era stays, whatever the stored author's
    qint64 authorNumber = 0;  // the number the author had (0: none given)
};

struct Markers {
    QString title = QStringLiteral(">");
    QString author = QStringLiteral("ZZ");
    QString annotation = QStringLiteral("ZS");
};

// Reads classical poems line by line.  feed() answers true when the line
// completed the poem in progress (a title line after an earlier one); the
// completed poem is then in *done.  finish() gives the poem in progress at
// the end of the text.
class ClassicalReader {
public:
    // `chosenAuthor`: the author every poem starts with (empty: none).
    explicit ClassicalReader(const Markers &markers, const QString &chosenAuthor = QString());
    bool feed(QStringView line, TextPoem *done);
    TextPoem finish();

private:
    void startPoem();
    void addContent(QStringView line);
    // A line taken as it stands, into the field in progress.
    void addVerbatim(QStringView text, bool continues);
    QString &fieldInProgress();
    Markers m_markers;
    QString m_chosen;
    TextPoem m_poem;
    bool m_seenTitle = false;
    bool m_inAnnotation = false, m_inImpressions = false, m_inSource = false;
    // Lines taken as they stand so far in the field in progress.
    int m_verbatimLines = 0;
    bool m_erasAsWritten = false;
};

// Reads members' poems.  With the title after its poem, a title line
// completes the poem collected before it; otherwise as ClassicalReader.
class MemberReader {
public:
    MemberReader(const Markers &markers, const QString &chosenMember, bool titleAfterContent);
    bool feed(QStringView line, TextPoem *done);
    // The poem in progress at the end, when there is one to store: always
    // with the title first; with the title after, only when content lines
    // came after the last title line.
    bool finish(TextPoem *done);

private:
    void startPoem();
    Markers m_markers;
    QString m_chosen;
    bool m_titleAfter;
    TextPoem m_poem;
    bool m_seenTitle = false;
    bool m_inAnnotation = false;
    bool m_contentSinceTitle = false;
};

// The genre a member's poem gets from the shape of its content: "词" when the
// lines differ in length, "五绝", "七绝", "五律", "七律" for four or eight lines of
// five or seven characters, else empty.  Lengths count the non-ASCII
// characters of a line except the marks ？。！（《》“”），.
QString genreFromShape(QStringView content);

// ---- writing

enum class TextLayout {
    Importable,  // 可用Qinvera引入: the classical form with the default markers
    Readable,    // 包括内容，不可引入: the same lines without markers
    Catalogue    // 仅有题目，不可引入: one line per poem
};

// The fields of one poem as the writer takes them (as stored).  The author
// number is written (importable layout) when it is not 0.
struct PoemFields {
    QString genre, title, era, author, content, annotation, impressions, source;
    qint64 authorNumber = 0;
};

// The lines one poem is written as, in a layout.  A line may hold line
// breaks (the content keeps its own).
QStringList poemLines(const PoemFields &p, TextLayout layout);
// The two lines after a whole selection in the catalogue layout.
QStringList catalogueTrailer(const QString &condition, qint64 count);
// Puts lines out as text files are written: every line is a line break (CR
// LF) followed by the line's text; line breaks inside a line become CR LF.
QString joinForFile(const QStringList &lines);

}  // namespace qinvera::exchange

#pragma once
// Reading the chinese-poetry corpus (the npm package's dist folder): which
// files hold poems, their JSON layouts, the conversion to simplified
// characters (OpenCC t2s), and the genre, era and source of each poem.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qinvera::admin {

// One poem as it goes into the library.
struct Poem {
    QString title, author, era, genre, category, content, notes, source;
    // Title, author and text as the source prints them, when they differ
    // from the simplified ones above (a source in traditional characters);
    // empty otherwise.
    QString printedTitle, printedAuthor, printedContent;
    bool hasPrintedText() const { return !printedContent.isEmpty(); }
};

// Traditional → simplified with OpenCC's t2s configuration.  One converter
// per thread.
class T2S {
public:
    T2S();
    ~T2S();
    T2S(const T2S &) = delete;
    T2S &operator=(const T2S &) = delete;
    bool ok() const { return m_handle != nullptr; }
    QString error() const { return m_error; }
    // The converted text.  A zero byte in the text is kept (the pieces
    // between are converted), never the end of it; a conversion OpenCC
    // refuses leaves its piece as it was and is counted in failures().
    QByteArray convert(const QByteArray &utf8);
    QString convert(const QString &s) { return QString::fromUtf8(convert(s.toUtf8())); }
    // Conversions refused since the last takeFailures(), with OpenCC's reason.
    int failures() const { return m_failures; }
    QString takeFailures()
    {
        const QString why =
            m_failures ? QStringLiteral("繁简转换失败 %1 处（%2）").arg(m_failures).arg(m_failure) : QString();
        m_failures = 0;
        m_failure.clear();
        return why;
    }

private:
    QByteArray convertPiece(const QByteArray &utf8);
    void *m_handle = nullptr;
    QString m_error;
    int m_failures = 0;
    QString m_failure;
};

// The tone of each character in the rhyme book: '平', '仄' or '重'.
using ToneMap = QHash<char32_t, QChar>;

// The middle dots of the corpus ("・", "•", "‧") become "·" (GB2312 A1A4);
// blanks at both ends go.
QString cleanText(const QString &s);
// The verse lines of a text: the runs of characters between punctuation
// (，。？！；：、 and line breaks), each with its Chinese characters only.
QList<QList<char32_t>> verseLines(const QString &content);
// Genre from the shape of a shi: 五绝/七绝 (4 lines of 5/7), 五律/七律 (8
// lines that keep the tonal rules), 五排/七排 (10 or more such lines), else
// 五古/七古; 四言 for lines of 4; 杂言 for lines of mixed length; empty when
// the text has no lines.
QString shapeGenre(const QString &content, const ToneMap &tones);
// Genre and category from the tags of a book (五言律诗 → 五律, 乐府 …; 送别,
// 边塞 …), empty when no tag says.
QString genreFromTags(const QStringList &tags);
QString categoryFromTags(const QStringList &tags);

// A poem file of the corpus and how to read it.
struct CorpusFile {
    enum Kind { Shi, Tagged, Ci, Qu, Shijing, Chuci };
    QString path;
    Kind kind = Shi;
    QString era;     // 年代
    QString source;  // 出处
};

// Every poem file of the whole corpus, in import order (empty when `root`
// is not the package folder or its dist folder).
QList<CorpusFile> corpusFiles(const QString &root);
// The starter library: 唐诗三百首 and 宋词三百首.
QList<CorpusFile> starterFiles(const QString &root);
// The package's dist folder under `root` (root itself when it is one).
QString distDir(const QString &root);

struct FileResult {
    QList<Poem> poems;
    QList<QPair<QString, QString>> rejected;  // title (or position), reason
    QString error;                            // the file could not be read
};
// Reads one file: converted to simplified characters, cleaned, with era,
// genre and source filled.
FileResult readCorpusFile(const CorpusFile &f, T2S &conv, const ToneMap &tones);

// Author profiles of the package (name → profile), converted.  The package
// often holds one author's profile several times over (one entry per
// volume, or the versions run together in one text): identical versions
// and versions contained in another are kept once, the rest one per line.
QHash<QString, QString> readProfiles(const QString &root, T2S &conv);
// The profile texts of one author merged as readProfiles() does.
QString mergeProfiles(const QStringList &texts);

// The anthology files name one poem under several titles ("鼓吹曲辞 将进酒"
// and "将进酒", "清平调 一" and "杂曲歌辞 清平调 一"), with a variant
// character here and there.  Two poems of one author whose Chinese
// characters differ in at most two places (a character changed, missing or
// extra; one in 20 in a long poem: 将进酒 has five variants in 176
// characters) are the same poem, and so are two that differ in four (one in
// ten) under the same title once the section of the 乐府 anthology is
// dropped ("杂曲歌辞 渭城曲" and "渭城曲"): the one with the shortest title is kept, in the place of
// the first.  Answers the number of poems dropped.
int dropRepeatedPoems(QList<Poem> &poems);

// The anthology's ci whose text lost characters (its file drops rare
// characters such as 縠 鴂 脍) take the text of the same ci in the full 宋词
// files: same author, and the anthology's characters appear in order in
// the full text, which has at most eight more.  Answers the number of ci
// whose text was taken.
int restoreFromFullCi(QList<Poem> &ci, const QList<Poem> &full);

}  // namespace qinvera::admin

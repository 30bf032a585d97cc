#pragma once
// Rules of the single-page view 单页显示 (SinglePageWindow): the texts it shows for
// the current poem, the picture and music choice from the home folder's
// graph and midi folders, the locate line, the tune name of a ci for the
// metre check, and the vertical reading mode (竖排: characters top to
// bottom, columns right to left).
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include "store/prompt.h"
#include "store/systemsettings.h"

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::singlepage {

// What the view shows of one poem.
struct PagePoem {
    qint64 recno = 0;
    qint64 number = 0;
    QString title, author, era, genre, content, notes, source, profile;
    bool operator==(const PagePoem &) const = default;
};
// The current poem of the poem work area with its author's profile; an
// empty value (recno 0) at the end position.
PagePoem currentPagePoem(store::Store &store);

QString pageCaption(const PagePoem &p);  // "第{编号}首"
QString pageTitle(const PagePoem &p);    // "【{题目}】"
QString pageInfo(const PagePoem &p);     // "作者：{作者}（{年代}）   体裁：{体裁}"
// The poem text, and when there is a source: a line break, 30 minus signs,
// a line break, "【出处】", a line break and the source.
QString pageContent(const PagePoem &p);

// The text with the pinyin line of each of its lines under it (`pinyin`:
// one entry a non-blank line of the text, as poempinyin gives them).
QString withPinyinLines(const QString &content, const QStringList &pinyin);

// Pictures and music: the file names that qualify.
QStringList pictureFiles(const QStringList &names);  // names containing jpg, bmp, gif or pcx
QStringList musicFiles(const QStringList &names);    // names containing mid or wav
// A picture for a poem: none when the poem has notes (the picture box is
// hidden), otherwise one of the qualifying files at random ("" when none).
QString choosePicture(const QStringList &names, const QString &notes, QRandomGenerator &rng);
// One of the qualifying music files at random ("" when none).
QString chooseMusic(const QStringList &names, QRandomGenerator &rng);

// The background music of the view, behind an interface so that tests can
// watch it and the view never touches media classes.
class PageMusic {
public:
    virtual ~PageMusic() = default;
    virtual void play(const QString &path) = 0;
    // True when the file last played has played to its end.
    virtual bool finished() = 0;
    virtual void stop() = 0;
};
// One tick of the music timer: when nothing was chosen yet or the chosen
// file has ended, choose another from `names` (full paths) and play it.
// Answers the file now chosen.
QString musicTick(PageMusic &music, const QString &chosen, const QStringList &names, QRandomGenerator &rng);

// The tune name of a ci for the ci check: the title without surrounding
// blanks, cut before its first blank (also a full-width one) and then before
// its first "." (also "．" and "·").
QString tuneName(const QString &title);
// "格律校验": the ci check with the tune name for a ci, otherwise the
// regulated-verse check with the genre.
store::Message checkPageMetre(store::Store &store, const PagePoem &p);

// The locate line (the browser's quick-search field list and condition,
// quicksearch.h): first poem of the record set that satisfies the quick
// search; a blank text does nothing and answers false.
bool pageLocate(store::WorkArea &poem, const QString &field, const QString &text);
// "下一个": continues the last locate from the current poem; when the last
// search failed (or there was none) goes to the first poem.
bool pageLocateNext(store::WorkArea &poem);

// The vertical reading mode: each line of `text` becomes one or more
// columns of at most `rows` characters, in reading order (the first column
// is drawn rightmost); punctuation takes its vertical form.
QList<QStringList> verticalColumns(const QString &text, int rows);
// The columns split into pages of `perPage` columns (at least one), the
// first page holding the first (rightmost) columns.  A long poem continues
// over further pages at the size of its font.  No text: no page.
QList<QList<QStringList>> verticalPages(const QList<QStringList> &columns, int perPage);
// True for the column of a rule (a line of minus signs): it is drawn as a
// line, not as signs.
bool isRuleColumn(const QStringList &column);
// The vertical presentation form of a character (the character itself when
// it has none).
QString verticalForm(char32_t c);

// The reading mode remembered in poem.ini (group poemzdh1, key vertical).
bool readVerticalMode(store::SystemSettings &settings);
bool writeVerticalMode(store::SystemSettings &settings, bool vertical);

}  // namespace qinvera::singlepage

#include <QColor>
#include <QFont>

namespace qinvera::singlepage {
// The font of 字体 in poemxt ("name,size,style"; style letters B and I) and
// the colour number of 颜色 (red + green·256 + blue·65536).
QFont fontFromSetting(const QString &setting, const QFont &base = QFont());
QColor colourFromSetting(qint64 number);
}  // namespace qinvera::singlepage

#include <memory>

namespace qinvera::singlepage {
// The background music of the running program for the single-page view:
// the sound player on the system's backend; null without a sound device.
std::unique_ptr<PageMusic> makePageMusic(store::Prompt &prompt);
}  // namespace qinvera::singlepage

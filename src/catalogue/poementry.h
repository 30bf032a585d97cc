#pragma once
// The edit cycle of poem entry (poemlr, "新增或修改") over the table poem:
// the unbound boxes, the change rule of each box, the new-entry clearing
// rule, leaving the author box (initials, era, the same-title search),
// leaving the era box (the author record created or dated at once), the
// save with its derived fields, the quick search and the tonal check's
// choice.  The current record is the one of the shared poem work area.
#include <QList>
#include <QString>
#include <QStringList>

#include "catalogue/entrycycle.h"

namespace qinvera::catalogue {

inline const QString kAnnotationHeading = QStringLiteral("【注释】：");

struct PoemBoxes {
    QString number;  // 编号, read-only
    QString title, author, era, category, genre;
    QString content, annotation, impressions, source;  // 内容, 考证, 感想, 出处
    bool operator==(const PoemBoxes &) const = default;
};

// The boxes whose change is registered by a plain comparison.
enum class PoemBox { Title, Era, Category, Genre, Content, Annotation, Impressions, Source };

// A row of the same-title dialog.
struct SameTitlePoem {
    qint64 recno = 0;
    qint64 number = 0;
    QString title, author, firstLine;
};

// What leaving the author box did.
struct AuthorBoxLeft {
    QString author;                  // the box's text afterwards
    bool checked = false;            // the author differed (or the entry is new): steps after the initials ran
    bool eraTaken = false;           // the era box took the author's era
    QString era;                     // that era
    QList<SameTitlePoem> sameTitle;  // poems of this author and title: the dialog opens when not empty
};

// Which tonal check "格律校验" runs, and with what.
struct MetreCheckCall {
    bool ci = false;   // the ci check with the tune name, else the regulated-verse check with the genre
    QString text;      // the content, trimmed
    QString argument;  // tune name or genre
};

// Search fields of "搜索栏目", "全部" first.
const QStringList &poemSearchFields();

class PoemEntry : public EntryCycle<PoemBoxes> {
public:
    explicit PoemEntry(store::Store &store);

    // 新增: new mode.  Always empties 编号, 类别, 内容, 考证, 感想, 出处;
    // `clearAll` ("新增"诗词 全部栏目清空) empties title, author, era and genre
    // too, otherwise they keep the values shown before.
    void startNew(bool clearAll = true);

    // Leaving a box with its value: answers the box's text afterwards (the
    // annotation may have gained its heading) and marks the entry changed
    // when it differs from the stored field under the box's rule.
    QString leave(PoemBox box, const QString &value);
    // Leaving the author box.
    AuthorBoxLeft leaveAuthor(const QString &text);
    // Leaving the era box: marks changed, then appends the author record
    // (or dates it when its era is empty) at once.  False with a message
    // when that write failed (nothing was written).
    bool leaveEra(const QString &era, QString *error = nullptr);
    // Sets a box without any rule (the screen's view of what is typed).
    void setBox(PoemBox box, const QString &value);
    void setAuthorBox(const QString &value) { m_boxes.author = value; }

    // "调入编辑": the poem of that record number becomes current and is
    // loaded; what was typed is dropped.
    bool takeUp(qint64 recno);

    // 简介 and 评述 of the author whose 作者编号 is the current poem's
    // (empty when there is none).
    QStringList authorPage();
    qint64 storedAuthorNumber();

private:
    static QString PoemBoxes::*boxOf(PoemBox box);
    void loaded(store::WorkArea &poem) override;
    // The save writes 作者编号 from the author of that name (kept when
    // there is none) and 第一句 = the whole first line of the content.
    void addValues(QVariantMap &values, store::WorkArea &poem) override;
};

// The first record of `table` (in the order of `tag`) whose `field`
// equals `value` under the run-wide text equality; 0 when none.  No work
// area moves.
qint64 firstRecordByTag(store::Store &store, const QString &table, const QString &tag, const QString &value);

// Every poem with this author and title (run-wide equality; marked ones
// only while visible), in record order.
QList<SameTitlePoem> sameTitlePoems(store::Store &store, const QString &author, const QString &title);

// The tune name of a ci title: the trimmed title cut before its first blank,
// then before its first ".".
QString tuneNameOfTitle(const QString &title);
// What "格律校验" checks for the values on screen.
// `prefixEquality`: the run-wide text equality is the prefix comparison.
MetreCheckCall metreCheckFor(const QString &title, const QString &genre, const QString &content,
                             bool prefixEquality = false);

// The locate condition of the quick search for a "搜索栏目" entry ("全部",
// "注释" → 考证, …); empty for an empty search text.
QString poemQuickSearchCondition(const QString &field, const QString &text);

}  // namespace qinvera::catalogue

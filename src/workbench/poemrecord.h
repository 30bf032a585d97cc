#pragma once
// The record rules of the two workbenches: which of a member's poems each
// lists, what its boxes hold, how a poem is written back (作者编号 from the
// member record, 第一句 from the text, the "tune·title" convention of a ci),
// the member details page, and the tunes of the fill-ci workbench.
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "composition/tonestrip.h"
#include "store/prompt.h"

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::workbench {

using composition::Workbench;

// The fixed genre list of the compose-poem workbench's genre box.
QStringList poemGenres();
inline const QString kCiGenre = QStringLiteral("词");
inline const QString kTuneDot = QStringLiteral("·");  // GB2312 A1A4
// What the tune box shows while no tune is chosen.
inline const QString kChooseTuneHint = QStringLiteral("填新词请先选择词牌");

// The condition that restricts userpoem to the poems of a member that a
// workbench lists: the member's poems other than ci (compose-poem) or the
// member's ci (fill-ci).  The member name and the genre are compared as
// whole texts, so that a member never sees the poems of another member
// whose name begins with the same characters.
QString listCondition(Workbench kind, const QString &member);

// The boxes of a workbench that hold a poem's fields.
struct PoemBoxes {
    QString title;        // 题目
    QString category;     // 类别
    QString genre;        // 体裁 (fill-ci: always 词)
    QString text;         // 内容
    QString notes;        // 考证 (shown read-only, written back unchanged)
    QString impressions;  // 感想
    bool operator==(const PoemBoxes &) const = default;
};
// The current record's fields (empty at the end position).
PoemBoxes boxesOf(const store::WorkArea &userpoem);
// Whether the boxes differ from the record: title, category and genre as
// the store keeps them (trailing blanks do not count), the memos byte for
// byte.
bool differs(const PoemBoxes &boxes, const PoemBoxes &record);

// The member's record in poemuser, found by its whole name without moving
// any screen's record pointer.
struct MemberInfo {
    bool found = false;
    qint64 number = 0;  // 作者编号; 0 when the member is not in poemuser
    QString details;    // the text of the page "作者信息"; empty when not found
};
MemberInfo findMember(store::Store &store, const QString &name);

// The field values a save writes into the current userpoem record.
// `tune` is the tune box's value (fill-ci workbench).
QVariantMap savedFields(Workbench kind, const PoemBoxes &boxes, const QString &member, qint64 memberNumber,
                        const QString &tune = QString());

// Why the fields cannot be saved as they are: a title or category wider
// than its field would be cut short by the store.  Empty when they fit.
QString saveRefusal(const QVariantMap &fields);

// ---- tunes (fill-ci workbench)

// The title a ci is stored under: as typed when it already holds "·" or a
// blank, else tune, "·", title.  Without a tune the title is kept as typed.
QString ciTitleForSave(const QString &title, const QString &tune);
// The tune of a stored title: the text before its first "·", or before its
// first blank when it has no "·"; empty when it has neither.
QString tuneOfTitle(const QString &title);
// The tune the metre check uses: the title box's text before its first
// "·", the whole text when it has none.
QString checkTuneOfTitle(const QString &title);

// All tune names, in the order of 词牌名.
QStringList tuneNames(store::Store &store);
// The pattern of the tune named exactly `name`; *found tells whether there is one.
QString patternOfTune(store::Store &store, const QString &name, bool *found = nullptr);

// The other names of a tune its description gives after "又名", separated
// by "、" up to the end of the clause: "又名乌夜啼、秋夜月。双调…" gives 乌夜啼 and
// 秋夜月 (the ci check reads the descriptions the same way).
QStringList otherTuneNames(const QString &description);

// Choosing a tune in the tune box: by its name, else the first tune whose
// description gives the name as one of its other names (a name merely
// inside a description's words is no tune of that name), else the question
// whether to choose again.
struct TuneChoice {
    enum Kind { ByName, ByDescription, Unknown } kind = Unknown;
    QString pattern;
    store::Message question;  // Unknown: Yes chooses again
};
TuneChoice chooseTune(store::Store &store, const QString &name);

// The category box's values (poemlb, in the order of 类别).
QStringList categories(store::Store &store);

}  // namespace qinvera::workbench

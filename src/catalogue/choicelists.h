#pragma once
// The category and genre lists (poemlblr "类别管理", poemtclr "体裁管理")
// and the batch modify of the favourites (cpxg, "成批修改").
#include <QString>
#include <QStringList>

namespace qinvera::store {
class Store;
}

namespace qinvera::catalogue {

// One of the two list dialogs.
struct ChoiceList {
    QString table;       // poemlb or poemtc
    QString field;       // 类别 or 体裁
    QString caption;     // "类别管理"
    QString listLabel;   // "原有类别"
    QString entryLabel;  // "新设类别"
    QString screen;      // the dialog's name: poemlblr or poemtclr
};
const ChoiceList &categoryList();
const ChoiceList &genreList();

// Leaving the entry box with a value: appended when no stored value equals
// it under the run-wide text equality (under prefix equality a value that
// begins an existing one counts as existing).  Answers true when a record
// was appended.  Blank values add nothing.
bool addChoice(store::Store &store, const ChoiceList &list, const QString &value, QString *error = nullptr);

// The gathered changes of "确认修改"; empty texts change nothing.
struct BatchChanges {
    QString era, author, genre, category;  // set
    QString annotation, source;            // appended after a line break
    bool isEmpty() const;
};
// Applies the changes to every poem in the favourites of `member` (found by
// 编号), all in one transaction; 作者编号 is never changed.  Values are
// trimmed of blanks and stored as they are; a value wider than its field is
// refused with the reason (store::tooWideRefusal), nothing is cut.  Answers the number of poems
// changed, -1 with a message on failure (then no poem changed).
int batchModify(store::Store &store, const QString &member, const BatchChanges &changes, QString *error = nullptr);

inline const QString kBatchDone = QStringLiteral("修改完毕！");

}  // namespace qinvera::catalogue

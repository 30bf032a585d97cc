#pragma once
// Rules of the author-profile dialog 作者信息录入 (AuthorProfileDialog): what "确定" writes
// into the poet record of the current poem's author, and the condition of
// "该作者作品一览".
#include <QString>

namespace qinvera::store {
class Store;
}

namespace qinvera::collection {

inline const QString kProfileHeading = QStringLiteral("【作者小传】");

// 简介 after "确定": the heading, a line break and the box text when the
// profile was empty; the box text when it is not blank; otherwise the old
// profile.
QString profileAfterEdit(const QString &oldProfile, const QString &box);
// Writes 简介 and 评述 of the poet with this author number; false when there
// is no such poet (nothing is written).
bool confirmProfile(store::Store &store, qint64 authorNumber, const QString &profileBox, const QString &commentaryBox);
// "作者编号={n}", the number without blanks.
QString authorWorksCondition(qint64 authorNumber);
// Sets that condition on poem; false when it was refused.
bool showAuthorWorks(store::Store &store, qint64 authorNumber);

}  // namespace qinvera::collection

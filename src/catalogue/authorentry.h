#pragma once
// The edit cycle of author entry (poetlr, "作者信息录入") over the table
// poet: the name box (initials jump, the question whether to show an
// author of the same name), the era box re-dating the author's poems at
// once, the headings written on save, 拼音码, the works-list condition and
// the quick search.  The current record is the one of the poet work area.
#include <QString>
#include <QStringList>

#include "catalogue/entrycycle.h"

namespace qinvera::catalogue {

inline const QString kProfileHeading = QStringLiteral("【作者小传】");
inline const QString kAppraisalHeading = QStringLiteral("【作品评述】");

struct AuthorBoxes {
    qint64 number = 0;  // 作者编号 (0 while a new author is entered)
    QString name, era, profile, appraisal;
    bool operator==(const AuthorBoxes &) const = default;
};

// What leaving the name box did.
enum class NameLeft {
    Nothing,   // no change registered
    Changed,   // the entry is changed
    JumpedTo,  // initials matched: that author is current and loaded (the screen cancels)
    AskToShow  // an author of this name exists: ask existsQuestion(), then answerShow()
};

// "{name}已存在，要查看吗？(y/n)"
QString existsQuestion(const QString &name);

// Search fields of "搜索栏目", "全部" first.
const QStringList &authorSearchFields();

class AuthorEntry : public EntryCycle<AuthorBoxes> {
public:
    explicit AuthorEntry(store::Store &store);

    // Leaving the name box with its text.
    NameLeft leaveName(const QString &text);
    // The answer to existsQuestion: Yes makes that author current and loads
    // it; No registers the change so that a second author of the name can
    // be saved.
    void answerShow(bool yes);
    // Leaving the profile or appraisal box (compared trimmed).
    void leaveProfile(const QString &text);
    void leaveAppraisal(const QString &text);
    // Leaving the era box: changed when it differs; an author that has a
    // number re-dates all its poems at once (not undone by cancel) whenever
    // the era differs from the one they were last given, so that they
    // follow the era finally left and saved.  False with a message when the
    // re-dating failed (no poem changed).
    bool leaveEra(const QString &era, QString *error = nullptr);
    void setBoxes(const AuthorBoxes &b) { m_boxes = b; }

private:
    void loaded(store::WorkArea &poet) override;
    // The save writes the headings above a first profile and appraisal, and
    // 拼音码 = pinyinInitials of the name.
    void addValues(QVariantMap &values, store::WorkArea &poet) override;
    qint64 m_pending = 0;  // the author of the same name asked about
    // The era the poems of author m_datedAuthor were last given here (their
    // stored author's era until a re-dating).
    qint64 m_datedAuthor = 0;
    QString m_poemsEra;
};

// The condition of "该作者作品一览": poems whose 作者 equals the trimmed name
// (run-wide equality; the name as a literal).
QString authorWorksCondition(const QString &name);

// The locate condition of the quick search; empty for an empty text.  A
// text that begins with a digit searches author numbers, whatever field.
QString authorQuickSearchCondition(const QString &field, const QString &text);

}  // namespace qinvera::catalogue

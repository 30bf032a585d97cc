#pragma once
// The edit cycle of member entry (userxx, "网友信息录入") over the table
// poemuser: name, web address, e-mail, postal address and profile, each
// compared trimmed when its box is left, 拼音码 written on every save.  The
// quiz fields are never touched.
#include <QString>

#include "catalogue/entrycycle.h"

namespace qinvera::catalogue {

struct MemberBoxes {
    qint64 number = 0;  // 作者编号
    QString name, web, email, address, profile;
    bool operator==(const MemberBoxes &) const = default;
};

enum class MemberBox { Name, Web, Email, Address, Profile };

class MemberEntry : public EntryCycle<MemberBoxes> {
public:
    explicit MemberEntry(store::Store &store);

    // Leaving a box: changed when the trimmed text differs from the stored
    // field, trimmed.  The save appends in new mode (names are not checked
    // for duplicates).
    void leave(MemberBox box, const QString &text);

    // The member a works-list button opens the workbench for: the name in
    // the box, trimmed (empty: the workbench works for the signed-in member).
    QString worksMember() const;

private:
    void loaded(store::WorkArea &a) override;
    void addValues(QVariantMap &values, store::WorkArea &a) override;
};

}  // namespace qinvera::catalogue

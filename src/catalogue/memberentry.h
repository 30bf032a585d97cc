#pragma once
// The edit cycle of member entry (userxx, "网友信息录入") over the table
// poemuser: name, web address, e-mail, postal address and profile, each
// compared trimmed when its box is left, 拼音码 written on every save.  The
// quiz fields are never touched.
#include <QString>

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::catalogue {

struct MemberBoxes {
    qint64 number = 0;  // 作者编号
    QString name, web, email, address, profile;
    bool operator==(const MemberBoxes &) const = default;
};

enum class MemberBox { Name, Web, Email, Address, Profile };

class MemberEntry {
public:
    explicit MemberEntry(store::Store &store);

    const MemberBoxes &boxes() const { return m_boxes; }
    bool changed() const { return m_changed; }
    bool isNew() const { return m_new; }

    void load();
    void startNew();
    void cancel() { load(); }
    // Leaving a box: changed when the trimmed text differs from the stored
    // field, trimmed.
    void leave(MemberBox box, const QString &text);
    // 保存 (appends in new mode; names are not checked for duplicates), in
    // one transaction; on failure nothing is stored.
    bool save(QString *error = nullptr);

    // The member a works-list button opens the workbench for: the name in
    // the box, trimmed (empty: the workbench works for the signed-in member).
    QString worksMember() const;

private:
    store::WorkArea &area();
    store::Store &m_store;
    MemberBoxes m_boxes;
    bool m_changed = false;
    bool m_new = false;
};

}  // namespace qinvera::catalogue

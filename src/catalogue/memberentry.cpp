#include "catalogue/memberentry.h"

#include "catalogue/editrules.h"
#include "store/fields.h"
#include "store/helpers.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

namespace {
const char *const kFields[] = {"姓名", "网址", "email", "地址", "简介"};
}

MemberEntry::MemberEntry(store::Store &store) : m_store(store) {}

store::WorkArea &MemberEntry::area() { return m_store.area(QStringLiteral("poemuser")); }

void MemberEntry::load()
{
    store::WorkArea &a = area();
    m_boxes.number = a.eof() ? 0 : a.number(fields::authorNumber);
    m_boxes.name = a.text(fields::memberName);
    m_boxes.web = a.text(fields::website);
    m_boxes.email = a.text(fields::email);
    m_boxes.address = a.text(fields::address);
    m_boxes.profile = a.text(fields::profile);
    m_changed = false;
    m_new = false;
}

void MemberEntry::startNew()
{
    m_boxes = MemberBoxes{};
    m_new = true;
    m_changed = false;
}

void MemberEntry::leave(MemberBox box, const QString &t)
{
    QString *target[] = {&m_boxes.name, &m_boxes.web, &m_boxes.email, &m_boxes.address, &m_boxes.profile};
    const int i = int(box);
    *target[i] = t;
    const QString stored = m_new ? QString() : area().text(QString::fromUtf8(kFields[i]));
    if (differs(t, stored, Compare::BothEnds))
        m_changed = true;
}

QString MemberEntry::worksMember() const { return store::text::trimBlanks(m_boxes.name); }

bool MemberEntry::save(QString *error)
{
    store::WorkArea &a = area();
    if (!saveEntryRecord(
            m_store, a, m_new,
            [&] {
                return QVariantMap{
                    {fields::memberName, m_boxes.name}, {fields::website, m_boxes.web},
                    {fields::email, m_boxes.email},     {fields::profile, m_boxes.profile},
                    {fields::address, m_boxes.address}, {fields::initials, store::pinyinInitials(m_boxes.name)}};
            },
            error))
        return false;
    load();
    return true;
}

}  // namespace qinvera::catalogue

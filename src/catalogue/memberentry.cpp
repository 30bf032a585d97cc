#include "catalogue/memberentry.h"

#include "catalogue/editrules.h"
#include "store/fields.h"
#include "store/helpers.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

MemberEntry::MemberEntry(store::Store &store)
    : EntryCycle(store, QStringLiteral("poemuser"),
                 {{fields::memberName, &MemberBoxes::name, Compare::BothEnds},
                  {fields::website, &MemberBoxes::web, Compare::BothEnds},
                  {fields::email, &MemberBoxes::email, Compare::BothEnds},
                  {fields::address, &MemberBoxes::address, Compare::BothEnds},
                  {fields::profile, &MemberBoxes::profile, Compare::BothEnds}})
{}

void MemberEntry::loaded(store::WorkArea &a) { m_boxes.number = a.eof() ? 0 : a.number(fields::authorNumber); }

void MemberEntry::leave(MemberBox box, const QString &text)
{
    static QString MemberBoxes::*const boxes[] = {&MemberBoxes::name, &MemberBoxes::web, &MemberBoxes::email,
                                                  &MemberBoxes::address, &MemberBoxes::profile};
    take(boxes[int(box)], text);
}

QString MemberEntry::worksMember() const { return store::text::trimBlanks(m_boxes.name); }

void MemberEntry::addValues(QVariantMap &values, store::WorkArea &)
{
    values.insert(fields::initials, store::pinyinInitials(m_boxes.name));
}

}  // namespace qinvera::catalogue

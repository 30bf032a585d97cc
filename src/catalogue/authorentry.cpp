#include "catalogue/authorentry.h"

#include "catalogue/editrules.h"
#include "catalogue/poementry.h"
#include "store/condition.h"
#include "store/fields.h"
#include "store/helpers.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

namespace text = store::text;

namespace {
const QString kPoet = QStringLiteral("poet");

bool blank(const QString &s) { return text::trimBlanks(text::normalizeLineBreaks(s)).trimmed().isEmpty(); }
}  // namespace

QString existsQuestion(const QString &name) { return name + QStringLiteral("已存在，要查看吗？(y/n)"); }

const QStringList &authorSearchFields()
{
    static const QStringList f = QStringLiteral("全部,作者,年代,作者编号,简介,评述,拼音码").split(QLatin1Char(','));
    return f;
}

QString authorWorksCondition(const QString &name)
{
    return QStringLiteral("作者=") + store::conditionLiteral(text::trimBlanks(name));
}

QString authorQuickSearchCondition(const QString &field, const QString &typed)
{
    if (typed.isEmpty())
        return QString();
    if (typed.front().isDigit() && typed.front().unicode() < 0x80) {
        // Read as a number: its leading digits.
        qsizetype n = 0;
        while (n < typed.size() && typed[n].unicode() < 0x80 && typed[n].isDigit())
            ++n;
        return QStringLiteral("作者编号=") + QString::number(typed.left(n).toLongLong());
    }
    const QString lit = store::conditionLiteral(typed);
    const QString upper = store::conditionLiteral(typed.toUpper());
    if (field.isEmpty() || field == QStringLiteral("全部"))
        return lit + QStringLiteral("$作者 .or. ") + upper + QStringLiteral("$拼音码");
    if (field == fields::initials)
        return upper + QStringLiteral("$拼音码");
    if (field == fields::authorNumber)
        return QStringLiteral(".F.");  // a number box holds no text
    return lit + QStringLiteral("$") + field;
}

AuthorEntry::AuthorEntry(store::Store &store)
    : EntryCycle(store, kPoet,
                 {{fields::author, &AuthorBoxes::name, Compare::TrailingBlanks},
                  {fields::era, &AuthorBoxes::era, Compare::TrailingBlanks},
                  {fields::profile, &AuthorBoxes::profile, Compare::BothEnds},
                  {fields::commentary, &AuthorBoxes::appraisal, Compare::BothEnds}})
{}

void AuthorEntry::loaded(store::WorkArea &poet)
{
    m_boxes.number = poet.eof() ? 0 : poet.number(fields::authorNumber);
    m_pending = 0;
    // A cancel does not undo a re-dating: the poems keep the era they got.
    if (m_boxes.number != m_datedAuthor) {
        m_datedAuthor = m_boxes.number;
        m_poemsEra = text::trimBlanks(m_boxes.era);
    }
}

NameLeft AuthorEntry::leaveName(const QString &typed)
{
    QString name = text::trimBlanks(typed);
    if (beginsWithLatinLetter(name)) {
        name = name.toUpper();
        if (const qint64 rec = firstRecordByTag(m_store, kPoet, fields::initials, name); rec > 0 && area().goTo(rec)) {
            load();
            return NameLeft::JumpedTo;
        }
        m_boxes.name = name;
        return NameLeft::Nothing;
    }
    m_boxes.name = name;
    // The name the record already has is no reason to ask about itself.
    if (!differs(name, stored(fields::author), Compare::TrailingBlanks))
        return NameLeft::Nothing;
    if (const qint64 rec = name.isEmpty() ? 0 : firstRecordByTag(m_store, kPoet, fields::author, name); rec > 0) {
        m_pending = rec;
        return NameLeft::AskToShow;
    }
    m_changed = true;
    return NameLeft::Changed;
}

void AuthorEntry::answerShow(bool yes)
{
    if (yes && m_pending > 0 && area().goTo(m_pending)) {
        load();
        return;
    }
    m_pending = 0;
    m_changed = true;
}

void AuthorEntry::leaveProfile(const QString &t) { take(&AuthorBoxes::profile, t); }

void AuthorEntry::leaveAppraisal(const QString &t) { take(&AuthorBoxes::appraisal, t); }

bool AuthorEntry::leaveEra(const QString &era, QString *error)
{
    const QString e = text::trimBlanks(era);
    m_boxes.era = e;
    if (differs(e, stored(fields::era), Compare::TrailingBlanks))
        m_changed = true;
    if (m_new || m_boxes.number == 0)
        return true;  // a new author has no poems to re-date
    // Compared with what the poems were given last, not with the stored
    // author: 唐 → 宋 → 唐 before a save brings the poems back to 唐.
    if (m_datedAuthor == m_boxes.number && !differs(e, m_poemsEra, Compare::TrailingBlanks))
        return true;
    const store::TableDef &def = m_store.poem().def();
    const QVariant value = store::WorkArea::normalize(*def.field(fields::era), e);
    const bool ok = atomically(
        m_store, {QStringLiteral("poem")},
        [&](QString *err) {
            return m_store.db().run(QStringLiteral("UPDATE main.poem SET 年代 = ? WHERE 作者编号 = ?"),
                                    {value, m_boxes.number}, err);
        },
        error);
    if (ok) {
        m_datedAuthor = m_boxes.number;
        m_poemsEra = e;
    }
    return ok;
}

void AuthorEntry::addValues(QVariantMap &values, store::WorkArea &poet)
{
    if (blank(poet.text(fields::profile)))
        values.insert(fields::profile, kProfileHeading + QLatin1Char('\n') + m_boxes.profile);
    if (blank(poet.text(fields::commentary)))
        values.insert(fields::commentary, kAppraisalHeading + QLatin1Char('\n') + m_boxes.appraisal);
    values.insert(fields::initials, store::pinyinInitials(m_boxes.name));
}

}  // namespace qinvera::catalogue

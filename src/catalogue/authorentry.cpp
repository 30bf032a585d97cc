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

bool beginsWithLatinLetter(const QString &s)
{
    if (s.isEmpty())
        return false;
    const QChar c = s.front();
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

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

AuthorEntry::AuthorEntry(store::Store &store) : m_store(store) {}

store::WorkArea &AuthorEntry::poet() { return m_store.area(kPoet); }

QString AuthorEntry::stored(const QString &field) { return m_new ? QString() : poet().text(field); }

void AuthorEntry::load()
{
    store::WorkArea &p = poet();
    m_boxes.number = p.eof() ? 0 : p.number(fields::authorNumber);
    m_boxes.name = p.text(fields::author);
    m_boxes.era = p.text(fields::era);
    m_boxes.profile = p.text(fields::profile);
    m_boxes.appraisal = p.text(fields::commentary);
    m_changed = false;
    m_new = false;
    m_pending = 0;
}

void AuthorEntry::startNew()
{
    m_boxes = AuthorBoxes{};
    m_new = true;
    m_changed = false;
}

NameLeft AuthorEntry::leaveName(const QString &typed)
{
    QString name = text::trimBlanks(typed);
    if (beginsWithLatinLetter(name)) {
        name = name.toUpper();
        if (const qint64 rec = firstRecordByTag(m_store, kPoet, fields::initials, name); rec > 0 && poet().goTo(rec)) {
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
    if (yes && m_pending > 0 && poet().goTo(m_pending)) {
        load();
        return;
    }
    m_pending = 0;
    m_changed = true;
}

void AuthorEntry::leaveProfile(const QString &t)
{
    m_boxes.profile = t;
    if (differs(t, stored(fields::profile), Compare::BothEnds))
        m_changed = true;
}

void AuthorEntry::leaveAppraisal(const QString &t)
{
    m_boxes.appraisal = t;
    if (differs(t, stored(fields::commentary), Compare::BothEnds))
        m_changed = true;
}

bool AuthorEntry::leaveEra(const QString &era, QString *error)
{
    const QString e = text::trimBlanks(era);
    m_boxes.era = e;
    if (!differs(e, stored(fields::era), Compare::TrailingBlanks))
        return true;
    m_changed = true;
    if (m_new || m_boxes.number == 0)
        return true;  // a new author has no poems to re-date
    const store::TableDef &def = m_store.poem().def();
    const QVariant value = store::WorkArea::normalize(*def.field(fields::era), e);
    return atomically(
        m_store, {QStringLiteral("poem")},
        [&](QString *err) {
            return m_store.db().run(QStringLiteral("UPDATE main.poem SET 年代 = ? WHERE 作者编号 = ?"),
                                    {value, m_boxes.number}, err);
        },
        error);
}

bool AuthorEntry::save(QString *error)
{
    store::WorkArea &p = poet();
    if (!saveEntryRecord(
            m_store, p, m_new,
            [&] {
                QString profile = m_boxes.profile, appraisal = m_boxes.appraisal;
                if (blank(p.text(fields::profile)))
                    profile = kProfileHeading + QLatin1Char('\n') + profile;
                if (blank(p.text(fields::commentary)))
                    appraisal = kAppraisalHeading + QLatin1Char('\n') + appraisal;
                return QVariantMap{{fields::author, m_boxes.name},
                                   {fields::era, m_boxes.era},
                                   {fields::profile, profile},
                                   {fields::commentary, appraisal},
                                   {fields::initials, store::pinyinInitials(m_boxes.name)}};
            },
            error))
        return false;
    load();
    return true;
}

}  // namespace qinvera::catalogue

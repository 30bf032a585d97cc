#include "catalogue/tuneentry.h"

#include "catalogue/editrules.h"
#include "catalogue/poementry.h"
#include "store/fields.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

const QList<TuneSymbol> &tuneSymbols()
{
    static const QList<TuneSymbol> s{{QChar(0x25CB), QStringLiteral("○平声")},
                                     {QChar(0x25CF), QStringLiteral("●仄声   ")},
                                     {QChar(0x2299), QStringLiteral("⊙可平可仄")},
                                     {QChar(0x25B3), QStringLiteral("△平韵")},
                                     {QChar(0x25B2), QStringLiteral("▲仄韵")}};
    return s;
}

QString renameQuestion(const QString &oldName, const QString &newName)
{
    return QStringLiteral("要把词牌“%1”改名为“%2”吗？").arg(oldName, newName);
}

PatternEdit insertSymbol(const QString &pattern, int caret, QChar symbol)
{
    const int at = std::clamp(caret, 0, int(pattern.size()));
    QString t = pattern;
    t.insert(at, symbol);
    return {t, at + 1};
}

PatternEdit replaceSymbol(const QString &pattern, int caret, QChar symbol)
{
    const int at = std::clamp(caret, 0, int(pattern.size()));
    QString t = pattern;
    if (at >= t.size())
        t.append(symbol);
    else
        t.replace(at, t[at].isHighSurrogate() && at + 1 < t.size() ? 2 : 1, symbol);
    return {t, at + 1};
}

TuneEntry::TuneEntry(store::Store &store)
    : EntryCycle(store, QStringLiteral("poemcp"),
                 {{fields::tuneName, &TuneBoxes::name, Compare::TrailingBlanks},
                  {fields::description, &TuneBoxes::description, Compare::Exact},
                  {fields::pattern, &TuneBoxes::pattern, Compare::TrailingBlanks}})
{}

void TuneEntry::becomeNewTune(const QString &name)
{
    // No tune is current: what is typed now is a tune of its own, appended
    // when it is saved.
    area().goEnd();
    m_boxes = TuneBoxes{name, QString(), QString()};
    m_new = true;
    m_changed = !name.isEmpty();
}

TuneNameLeft TuneEntry::leaveName(const QString &typed)
{
    const QString name = store::text::trimBlanks(typed);
    store::WorkArea &a = area();
    const bool onTune = !m_new && !a.eof();
    // A new tune left again under the name it already has keeps what was
    // typed into it since.
    if (m_new && !name.isEmpty() && !differs(name, m_boxes.name, Compare::TrailingBlanks))
        return TuneNameLeft::Nothing;
    if (onTune && !differs(name, a.text(fields::tuneName), Compare::TrailingBlanks)) {
        m_boxes.name = name;
        return TuneNameLeft::Nothing;
    }
    if (const qint64 rec =
            name.isEmpty() ? 0 : firstRecordByTag(m_store, QStringLiteral("poemcp"), fields::tuneName, name);
        rec > 0 && a.goTo(rec)) {
        if (m_new) {
            // A new entry stays new: saving stores a second tune of the name.
            m_boxes = TuneBoxes{name, a.text(fields::description), a.text(fields::pattern)};
            m_changed = true;
        } else {
            load();
        }
        return TuneNameLeft::Found;
    }
    if (onTune && !name.isEmpty()) {
        m_pendingName = name;
        return TuneNameLeft::AskRename;
    }
    if (name.isEmpty()) {
        m_boxes.name = name;
        return TuneNameLeft::Nothing;
    }
    becomeNewTune(name);
    return TuneNameLeft::NewTune;
}

void TuneEntry::answerRename(bool yes)
{
    if (m_pendingName.isEmpty())
        return;
    if (yes) {
        m_boxes.name = m_pendingName;
        m_changed = true;
    } else {
        becomeNewTune(m_pendingName);
    }
    m_pendingName.clear();
}

QString TuneEntry::saveRefusal() const
{
    return store::text::trimBlanks(m_boxes.name).isEmpty() ? kTuneNameNeeded : QString();
}

void TuneEntry::leaveDescription(const QString &t) { take(&TuneBoxes::description, t); }

void TuneEntry::leavePattern(const QString &t) { take(&TuneBoxes::pattern, t); }

void TuneEntry::setPattern(const QString &t)
{
    m_boxes.pattern = t;
    m_changed = true;
}

}  // namespace qinvera::catalogue

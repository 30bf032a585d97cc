#pragma once
// The stored forms of the ci tunes (poemcp) as the detailed analysis uses
// them: every form of a tune, found from a title through the name on either
// side of "·", the other names written in the descriptions ("又名…"), the
// variant spellings 幺/么, and the related tunes whose name adds or drops
// 慢, 令, 近 or 引.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qinvera::store {
class Store;
}

namespace qinvera::composition {

struct FormClause {
    int start = 0;   // index of the first symbol
    int length = 0;  // symbols in the clause
    bool stanzaStart = false;
};

struct TuneForm {
    QString name;               // 词牌名 as stored
    QString description;        // 说明
    QString pattern;            // 格律
    QList<char32_t> symbols;    // ○ ● ⊙ △ ▲, one per character
    QList<FormClause> clauses;  // clauses ended by "，" "、" "。" or a line break
    bool changesRhyme = false;  // the description tells of a change of rhyme (换韵)
    int priority = 0;           // 0 the tune's own name, 1 an other name, 2 a related tune

    // Parses a pattern text.
    static TuneForm parse(const QString &name, const QString &description, const QString &pattern);
};

// Names a title may stand for, in order of preference: each side of "·"
// (and of " ", ".", "/"), then the 幺/么 spellings.
QStringList tuneNamesOf(const QString &title);

class TuneBook {
public:
    TuneBook() = default;
    void add(const QString &name, const QString &description, const QString &pattern);
    // Every form of the tune a title names (priority set), empty when none.
    QList<TuneForm> forms(const QString &title) const;
    int size() const { return int(m_forms.size()); }

    // The tune book of a store, read again when poemcp changed.
    static const TuneBook &of(store::Store &store);

private:
    QList<TuneForm> m_forms;
    QHash<QString, QList<int>> m_byName;   // 词牌名 → forms
    QHash<QString, QList<int>> m_byAlias;  // 又名 … → forms
};

}  // namespace qinvera::composition

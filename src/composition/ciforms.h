#pragma once
// The stored forms of the ci tunes (poemcp) as the detailed analysis uses
// them: every form of a tune, found from a title through the name on either
// side of "·", the other names written in the descriptions ("又名…"), the
// variant spellings 幺/么, and the related tunes whose name adds or drops
// 慢, 令, 近 or 引.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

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
    QStringList aliases;        // the other names the book gives the tune
    QString description;        // 说明
    QString pattern;            // 格律
    QString example;            // the book's example ci of the form, empty for none
    QList<char32_t> symbols;    // ○ ● ⊙ △ ▲, one per character
    QList<FormClause> clauses;  // clauses ended by "，" "、" "。" or a line break
    bool changesRhyme = false;  // the description tells of a change of rhyme (换韵)
    int priority = 0;           // 0 the tune's own name, 1 an other name, 2 a related tune

    // Parses a pattern text.
    static TuneForm parse(const QString &name, const QString &description, const QString &pattern);
};

// Names a title may stand for, in order of preference: each side of "·"
// (and of " ", ".", "/"), then the variant spellings (幺/么, 幸/倖, 花/华, 翦/剪).
QStringList tuneNamesOf(const QString &title);

class TuneBook {
public:
    TuneBook() = default;
    // A form whose other names are written in its description ("又名…"), as poemcp keeps them.
    void add(const QString &name, const QString &description, const QString &pattern);
    // A form with its other names given.  A form of the same name and the
    // same symbols and clauses as one already held is not added again.
    void add(const QString &name, const QStringList &aliases, const QString &description, const QString &pattern,
             const QString &example = QString());
    // Every form of the tune a title names (priority set), empty when none:
    // the forms of its name, then those of its other names in either book
    // (the forms that give it as an other name, and the forms named by the
    // other names of its own forms), then the related tunes.
    QList<TuneForm> forms(const QString &title) const;
    // Other names for the forms of a tune held (the tune table's 又名 of a tune of the books).
    void addAliases(const QString &name, const QStringList &aliases);
    int size() const { return int(m_forms.size()); }
    bool holds(const QString &name) const { return m_byName.contains(name); }

    // The forms of a file of every form of the tune books (词谱各体.jsonl:
    // one JSON object a line with 词牌名, 又名, 说明, 格律).  With a title,
    // only the lines that may belong to it are parsed (its names and
    // `moreNames`, their other names and the related tunes), which is what
    // one check needs.
    // The forms of a tune that mark no free place (⊙) take those of every
    // form of the tune that does, under its name or another name of either
    // book, clause by clause (《钦定词谱》 gives 可平可仄 with the 正体 and
    // has the 又一体 refer to it, "余参前词"), and a form that marks its own
    // takes those of the forms of its length, the same 体 as the other book
    // reads it (a place either book leaves free is free); a form still without one has the
    // first, third … place of its clauses of four or more (not the last)
    // free, its example's tones there prescribing nothing.
    static TuneBook fromFormsFile(const QString &path, const QString &title = QString(),
                                  const QSet<QByteArray> &moreNames = {});
    void lendFreeTones();
    // The forms file of the installed reference pack; empty when there is none.
    static QString installedFormsFile();

    // The tune book of a store: every form of the installed forms file and
    // the forms of poemcp after them (the user's own tunes and patterns; a
    // pattern the books hold already kept once) with the other names
    // poemcp gives, poemcp read again when it changed.  Without the file,
    // poemcp alone.
    static const TuneBook &of(store::Store &store);
    // The same for the one tune a title names, reading only its lines of the
    // forms file and its records of poemcp.
    static TuneBook forTitle(store::Store &store, const QString &title);

private:
    // The forms `forms` gives, as indexes with their priority.
    QList<std::pair<int, int>> formIndexes(const QString &title) const;

    // The forms of the titles asked for, as a batch asks for one tune again
    // and again; a new one whenever the book changes.
    struct KeptForms {
        std::mutex mutex;
        QHash<QString, QList<TuneForm>> forms;
    };
    std::shared_ptr<KeptForms> m_kept = std::make_shared<KeptForms>();

    QList<TuneForm> m_forms;
    QHash<QString, QList<int>> m_byName;   // 词牌名 → forms
    QHash<QString, QList<int>> m_byAlias;  // 又名 … → forms
};

}  // namespace qinvera::composition

#pragma once
// The edit cycle of ci tune pattern entry (poemcplr, "词牌信息录入") over
// the table poemcp: the name box (an existing tune is brought up, a new
// name starts a new tune or renames the current one), the description and
// pattern boxes, and the two pattern edits "添加" and "修改" with the five
// tonal symbols.
#include <QList>
#include <QString>

#include "catalogue/entrycycle.h"

namespace qinvera::catalogue {

// The option group "变更格律信息": symbol and caption, in this order.
struct TuneSymbol {
    QChar symbol;
    QString caption;
};
const QList<TuneSymbol> &tuneSymbols();

struct TuneBoxes {
    QString name, description, pattern;
    bool operator==(const TuneBoxes &) const = default;
};

enum class TuneNameLeft {
    Nothing,   // nothing happened (an empty name, or the current tune's own name)
    Found,     // a tune of that name is current and shown
    NewTune,   // no tune has the name: description and pattern emptied, a new tune is being entered
    AskRename  // the current tune could be renamed: ask renameQuestion(), then answerRename()
};

inline const QString kTuneNameNeeded = QStringLiteral("词牌名不能为空，请填上词牌名后再保存。");

// "要把词牌“{old}”改名为“{new}”吗？"
QString renameQuestion(const QString &oldName, const QString &newName);

// A pattern edit's result: the new text and the caret (UTF-16 position).
struct PatternEdit {
    QString text;
    int caret = 0;
};
// "添加": the symbol inserted at the caret (appended beyond the end), the
// caret behind it.
PatternEdit insertSymbol(const QString &pattern, int caret, QChar symbol);
// "修改": the character right after the caret replaced by the symbol (at
// the end: appended), the caret behind it.
PatternEdit replaceSymbol(const QString &pattern, int caret, QChar symbol);

class TuneEntry : public EntryCycle<TuneBoxes> {
public:
    explicit TuneEntry(store::Store &store);

    TuneNameLeft leaveName(const QString &text);
    // Yes: the current tune keeps its description and pattern and is saved
    // under the new name.  No: a new tune of that name is entered.
    void answerRename(bool yes);
    // Description: any difference counts; pattern: trailing blanks ignored.
    void leaveDescription(const QString &text);
    void leavePattern(const QString &text);
    // A pattern edit of the option group (marks the entry changed).
    void setPattern(const QString &text);

private:
    void loaded(store::WorkArea &) override { m_pendingName.clear(); }
    // A tune without a name is not stored: kTuneNameNeeded.
    QString saveRefusal() const override;
    void becomeNewTune(const QString &name);
    QString m_pendingName;
};

}  // namespace qinvera::catalogue

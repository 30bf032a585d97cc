#pragma once
// The look-ups of the workbenches: the characters of the same rhyme group
// from a rhyme-book article (显示同韵字), and the antithetic partners of a
// word from ctc (查对偶字).  Neither moves the workbench's own table.
#include <QString>

#include "store/prompt.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::composition {

enum class RhymeBook {
    Pingshui,  // "平水韵部", groups headed ［…］ (compose-poem workbench)
    Ciyun      // "词韵简编", groups headed 【…】 (fill-ci workbench)
};

struct SameRhymeResult {
    enum Kind {
        Shown,          // text holds the result box's content
        NothingFound,   // nothing visible happens
        MissingArticle  // message holds the refusal
    } kind = NothingFound;
    QString text;
    store::Message message;
};

// The groups of `article` (pure) that hold `lookup`, joined; empty when it
// occurs only inside headings or not at all.
QString sameRhymeGroups(const QString &article, const QString &lookup, RhymeBook book);
// The same-rhyme look-up for the text of the look-up box.
SameRhymeResult sameRhyme(store::Store &store, const QString &lookupText, RhymeBook book);

// The antithesis look-up for the text of the look-up box: the message to
// show (exclamation icon, "系统提示").
store::Message antithesis(store::Store &store, const QString &lookupText);

}  // namespace qinvera::composition

#pragma once
// Extract verses (extractVersesToFile): every line of the record set's poem texts that
// holds the browser's highlight term, written to a text file.
#include "store/prompt.h"
#include <QDate>
#include <QString>

namespace qinvera::store {
class Store;
}
namespace qinvera::browser {

inline const QString kProductSite = QStringLiteral("https://qinvera.org");

struct ExtractedVerses {
    QString text;  // with CR LF line ends
    qint64 lines = 0;
};

// True when extract verses applies to a condition: it is not empty and
// holds the field name 内容.
bool extractApplies(const QString &condition);
// Builds the file text over the poem record set, in its current order,
// without moving the record pointer.
ExtractedVerses extractVerses(store::Store &store, const QString &condition, const QString &term, const QDate &today);
// Writes text as GB18030 (the program's text-file encoding), replacing any
// earlier content.  False when the file cannot be opened or created.
bool writeTextFile(const QString &path, const QString &text);

// The whole command: builds the text, asks for the file ("输入文本文件名"),
// writes it and reports.  Does nothing without a content condition.
void extractVersesToFile(store::Store &store, store::Prompt &prompt, const QDate &today = QDate::currentDate());

}  // namespace qinvera::browser

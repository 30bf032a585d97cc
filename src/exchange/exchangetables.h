#pragma once
// Exchange tables: poemexch (classical poems, the fields of poem) and
// userexch (members' poems, the fields of userpoem), each a database file of
// its own in the home folder (poemexch.db, userexch.db) that users copy
// between installations.  Their tag 作者题目 is on 作者 + 题目 + 第一句.
//
// Export copies poems of a work area's record set into an exchange table;
// import copies an exchange table into poem or userpoem, overwriting the
// poem with the same author, title and first line.  Each runs in one
// transaction.
#include <QString>
#include <QVariantMap>

#include "exchange/textimport.h"

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::exchange {

// "poemexch" or "userexch" (compared in lower case); empty for any other name.
QString exchangeTableName(const QString &parameter);
// The table an exchange table is received into: poem or userpoem.
QString receivingTable(const QString &exchange);
// The exchange table a source table exports into: userexch for userpoem,
// poemexch for anything else.
QString exchangeTableFor(const QString &sourceTable);

// Attaches the exchange file afresh, so that a file the user copied into the
// home folder while the program runs is the one seen.  A missing file is
// created empty; *wasMissing tells so.  False (with the reason in *error)
// when the file cannot be opened or is not an exchange table.
bool reopenExchange(store::Store &store, const QString &exchange, bool *wasMissing, QString *error = nullptr);
// "安装目录下不存在交换文件{name}.db"
QString missingExchangeMessage(const QString &exchange);

// Copies every record of the exchange table (record order; marked records
// only while marked records are visible) into its receiving table.
Notice importExchange(store::Store &store, const QString &exchange, qint64 *copied = nullptr);

// Removes every record of the exchange table, marked or not.
bool emptyExchange(store::Store &store, const QString &exchange, QString *error = nullptr);

struct ExchangeExportOptions {
    bool replace = false;         // 覆盖原文件 (else 追加在原文件末)
    bool wholeSelection = false;  // 全部符合条件诗词 (else 当前诗词)
};
// Exports from the work area of poem or userpoem into its exchange table.
Notice exportToExchange(store::Store &store, store::WorkArea &source, const ExchangeExportOptions &options,
                        qint64 *copied = nullptr);

// The values an exchange record receives when the entry screen saves it:
// the boxes, 作者编号 looked up in poet by the trimmed author (poemexch; 0 for
// userexch or a name not in poet) and 第一句 the first line of the content.
QVariantMap exchangeRecordValues(store::Store &store, const QString &exchange, const QVariantMap &boxes);

// The read-only text of the mail dialog, for this program's file names.
QString exchangeFilesText();

}  // namespace qinvera::exchange

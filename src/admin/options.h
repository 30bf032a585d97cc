#pragma once
// Parsing the options of one qinvera-admin command: "--name value" pairs
// from a fixed set, nothing else.
#include <QHash>
#include <QString>
#include <QStringList>

namespace qinvera::admin {

// Fills `values` with the options of `args`; false with a message in Chinese
// and English for an unknown option, a missing value or a stray argument.
bool parseOptions(const QStringList &args, const QStringList &known, QHash<QString, QString> &values, QString *error);

}  // namespace qinvera::admin

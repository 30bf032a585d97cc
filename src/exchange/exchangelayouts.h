#pragma once
// The print layouts poemexch and userexch: the records of an exchange table
// (those the list shows, in record order) with title, author, era, genre and
// content, and the annotation, impressions and source as the print options
// ask.
#include <QString>

namespace qinvera::shell {
class Context;
}

namespace qinvera::exchange {

QString exchangeTableHtml(shell::Context &ctx, const QString &exchangeTable);

}  // namespace qinvera::exchange

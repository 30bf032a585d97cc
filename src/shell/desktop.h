#pragma once
// Hands addresses to the desktop: web pages to the browser, mailto addresses
// to the mail program, files to the program that opens them.  Never through
// a shell.  Tests replace the opener to see what would have been opened.
#include <QString>
#include <QUrl>
#include <functional>

namespace qinvera::shell {

using UrlOpener = std::function<bool(const QUrl &)>;

// Opens through QDesktopServices, or through the opener set for tests.
bool openUrl(const QUrl &url);
// Replaces the opener (an empty function puts the desktop's back); answers
// the previous one.
UrlOpener setUrlOpener(UrlOpener opener);

// A mailto address with a subject, percent-encoded.
QUrl mailtoUrl(const QString &address, const QString &subject = QString());

}  // namespace qinvera::shell

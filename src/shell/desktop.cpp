#include "shell/desktop.h"

#include <QDesktopServices>

namespace qinvera::shell {

namespace {
UrlOpener &opener()
{
    static UrlOpener o;
    return o;
}
}  // namespace

bool openUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

UrlOpener setUrlOpener(UrlOpener o)
{
    UrlOpener old = std::move(opener());
    opener() = std::move(o);
    return old;
}

QUrl mailtoUrl(const QString &address, const QString &subject)
{
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    u.setPath(address.trimmed());
    if (!subject.isEmpty()) {
        // Everything but the unreserved ASCII characters percent-encoded, so
        // that &, =, +, # and blanks of a subject stay in the subject.
        u.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)),
                   QUrl::StrictMode);
    }
    return u;
}

}  // namespace qinvera::shell

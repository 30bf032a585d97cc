#include "shell/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qinvera::shell {

namespace {
// qt_zh_CN gathers the modules' catalogues where the package ships it; the
// modules' own are loaded too for a package that ships only those.
const char *const kCatalogues[] = {"qt_zh_CN", "qtbase_zh_CN", "qtmultimedia_zh_CN"};
}  // namespace

QStringList qtTranslationFiles(const QString &folder)
{
    const QDir dir(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder);
    QStringList files;
    for (const char *name : kCatalogues) {
        const QString file = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".qm"));
        if (QFileInfo::exists(file))
            files << file;
    }
    return files;
}

int installQtTranslations(const QString &folder)
{
    // Dates, numbers and the texts Qt takes from the locale in Chinese,
    // whatever LANG says (LANG=C would give "21 Dec").
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    int n = 0;
    for (const QString &file : qtTranslationFiles(folder)) {
        auto *t = new QTranslator(QCoreApplication::instance());
        if (t->load(file) && QCoreApplication::installTranslator(t))
            ++n;
        else
            delete t;
    }
    return n;
}

}  // namespace qinvera::shell

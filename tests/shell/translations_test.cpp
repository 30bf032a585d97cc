// Qt's own dialogs in Chinese once the translations are installed.
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include "shell/translations.h"

using namespace qinvera::shell;

TEST(QtTranslations, TheFileDialogSpeaksChineseOnceInstalled)
{
    if (qtTranslationFiles().isEmpty())
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    const QString english = QStringLiteral("Look in:");
    ASSERT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);
    ASSERT_GT(installQtTranslations(), 0);
    for (const char *text : {"Look in:", "File &name:", "Cancel"}) {
        const QString shown =
            QCoreApplication::translate(std::string(text) == "Cancel" ? "QPlatformTheme" : "QFileDialog", text);
        EXPECT_NE(shown, QString::fromLatin1(text));
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() >= 0x4E00; }))
            << shown.toStdString();
    }
    // Leave the other tests Qt's own texts and the system's locale.
    QLocale::setDefault(QLocale::system());
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);

    // A folder without the catalogues: nothing is installed.
    QTemporaryDir empty;
    EXPECT_TRUE(qtTranslationFiles(empty.path()).isEmpty());
    EXPECT_EQ(installQtTranslations(empty.path()), 0);
}

TEST(QtTranslations, DatesAndFolderNamesAreChineseWhateverTheEnvironmentSays)
{
    // As under LANG=C: the locale Qt starts with is English.
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(QLocale().toString(QDate(2026, 12, 21), QStringLiteral("d MMM")), QStringLiteral("21 Dec"));
    installQtTranslations(QStringLiteral("/no/such/folder"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 21), QStringLiteral("d MMM")), QStringLiteral("21 12月"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    // The file dialog names a folder by its MIME type's comment in the
    // default locale (shared-mime-info).
    const QMimeType directory = QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory"));
    if (directory.isValid())
        EXPECT_EQ(directory.comment(), QStringLiteral("文件夹"));
    QLocale::setDefault(QLocale::system());
}

// Qt's own dialogs in Chinese once the translations are installed.
#include <QCoreApplication>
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
    // Leave the other tests Qt's own texts.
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

// The small commands: fonts and colours on the open screens' page frames,
// paste and undo in the focused field, the background music.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "shell/closebox.h"
#include "shell/fonts.h"
#include "shell/music.h"
#include "shell/smallcommands.h"
#include "shellsupport.h"
#include "store/scriptedprompt.h"

using namespace qinvera;
using namespace qinvera::shell;

namespace {

// A screen with a page frame: entry controls and a label and a button on
// the page, a text box outside the frame, a text box inside a group of the
// page.
struct Screen {
    QDialog window;
    QTabWidget *frame = new QTabWidget(&window);
    QWidget *page = new QWidget;
    QLineEdit *edit = new QLineEdit(page);
    QComboBox *combo = new QComboBox(page);
    QPlainTextEdit *memo = new QPlainTextEdit(page);
    QSpinBox *spin = new QSpinBox(page);
    QLabel *label = new QLabel(QStringLiteral("题目"), page);
    QPushButton *button = new QPushButton(QStringLiteral("确定"), page);
    QLineEdit *outside = new QLineEdit(&window);
    QWidget *group = new QWidget(page);
    QLineEdit *nested = new QLineEdit(group);
    Screen()
    {
        frame->setObjectName(QStringLiteral("pageframe1"));
        frame->addTab(page, QStringLiteral("一"));
        auto *lay = new QVBoxLayout(page);
        for (QWidget *w : std::initializer_list<QWidget *>{edit, combo, memo, spin, label, button, group})
            lay->addWidget(w);
        window.show();
    }
    QList<QWidget *> entries() const { return {edit, combo, memo, spin}; }
};

}  // namespace

TEST(FontSetting, ParsedAndMappedToInstalledFonts)
{
    const FontSetting s = parseFontSetting(QStringLiteral("隶书,16,B"));
    EXPECT_EQ(s.name, QStringLiteral("隶书"));
    EXPECT_EQ(s.size, 16);
    EXPECT_EQ(s.style, QStringLiteral("B"));
    EXPECT_EQ(parseFontSetting(QStringLiteral("宋体,,")).size, 0);
    EXPECT_EQ(displayFamily(QStringLiteral("宋体")), QStringLiteral("Noto Serif CJK SC"));
    EXPECT_EQ(displayFamily(QStringLiteral("黑体")), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(displayFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    const struct {
        qint64 n;
        QColor c;
    } colours[] = {{0, Qt::black}, {255, QColor(255, 0, 0)}, {65280, QColor(0, 255, 0)}, {16711680, QColor(0, 0, 255)}};
    for (const auto &c : colours) {
        EXPECT_EQ(colourFromNumber(c.n), c.c) << c.n;
        EXPECT_EQ(colourNumber(c.c), c.n);
    }
    EXPECT_FALSE(colourFromNumber(-1).isValid());
}

TEST(FontSetting, ShownAsNameSizeAndStyleAndColoursAsTheirParts)
{
    const struct {
        const char *setting, *shown;
    } fonts[] = {{"宋体,11,", "宋体 11 磅"},
                 {"楷体,14,B", "楷体 14 磅 粗体"},
                 {"隶书,10.5,BI", "隶书 10.5 磅 粗体 斜体"},
                 {"黑体", "黑体"}};
    for (const auto &f : fonts)
        EXPECT_EQ(fontSettingText(QString::fromUtf8(f.setting)), QString::fromUtf8(f.shown)) << f.setting;
    // 8323072 = 127·65536: blue 127.
    EXPECT_EQ(colourText(8323072), QStringLiteral("#00007F（红 0，绿 0，蓝 127）"));
    EXPECT_EQ(colourText(255 + 128 * 256), QStringLiteral("#FF8000（红 255，绿 128，蓝 0）"));
}

TEST(FontSetting, RareCharactersFallBackToAFontThatHasThem)
{
    installFontSubstitutions();
    for (const char *family : {"宋体", "Noto Serif CJK SC", "Noto Sans CJK SC", "Noto Sans Mono CJK SC"})
        EXPECT_TRUE(
            QFont::substitutes(QString::fromUtf8(family)).contains(QStringLiteral("HanaMinB"), Qt::CaseInsensitive))
            << family;
    if (!QFontDatabase::hasFamily(QStringLiteral("HanaMinB")))
        GTEST_SKIP() << "fonts-hanazono is not installed";
    // 𠀀 (U+20000, the first of extension B) is in no Noto CJK font.
    EXPECT_TRUE(QFontMetrics(QFont(QStringLiteral("Noto Serif CJK SC"))).inFontUcs4(0x20000));
}

TEST(FontAndColourCommands, OnlyEntryControlsDirectlyOnThePages)
{
    Screen s;
    const QFont labelFont = s.label->font(), buttonFont = s.button->font(), outsideFont = s.outside->font(),
                nestedFont = s.nested->font();
    EXPECT_EQ(applyFontToOpenScreens(QStringLiteral("隶书,16,")), 4);
    for (QWidget *w : s.entries()) {
        EXPECT_EQ(w->font().pointSizeF(), 16) << w->metaObject()->className();
        EXPECT_EQ(w->font().families().value(0), QStringLiteral("Noto Serif CJK SC"));
    }
    EXPECT_EQ(s.label->font(), labelFont);
    EXPECT_EQ(s.button->font(), buttonFont);
    EXPECT_EQ(s.outside->font(), outsideFont);
    EXPECT_EQ(s.nested->font(), nestedFont);

    EXPECT_EQ(applyFontToOpenScreens(QString()), 0);  // empty: nothing
    EXPECT_EQ(s.edit->font().pointSizeF(), 16);

    EXPECT_EQ(applyColourToOpenScreens(255), 4);
    EXPECT_EQ(s.edit->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(applyColourToOpenScreens(0), 4);  // black is applied like any other colour
    for (QWidget *w : s.entries())
        EXPECT_EQ(w->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_NE(s.outside->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST(EditCommands, PasteAndUndoInTheFocusedField)
{
    QDialog w;
    auto *edit = new QLineEdit(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 1000));
    QApplication::clipboard()->setText(QStringLiteral("床前明月光"));
    pasteIntoFocusedBox();
    EXPECT_EQ(edit->text(), QStringLiteral("床前明月光"));
    undoInFocusedBox();
    EXPECT_EQ(edit->text(), QString());
}

TEST(BackgroundMusicCommand, MopensPlaysTheFileOrItsNamesakeAndStopSilences)
{
    QTemporaryDir program;
    const QString namesake = QDir(program.path()).filePath(QStringLiteral("高山流水.wav"));
    QFile(namesake).open(QIODevice::WriteOnly);
    qinvera::testing::FakeMusicLog log;
    qinvera::testing::FakeMusicPort port(log);
    BackgroundMusic music(port, {program.path()});

    music.start(QStringLiteral("/gone/高山流水.wav"), false);  // switch off
    EXPECT_TRUE(log.played.isEmpty());
    music.playBackgroundMusic(QStringLiteral("/gone/高山流水.wav"));
    EXPECT_EQ(log.played, QStringList{namesake});
    EXPECT_TRUE(music.playing());

    music.stop();
    EXPECT_FALSE(music.playing());
    EXPECT_FALSE(music.autoPlay());
    music.playBackgroundMusic(QStringLiteral("/gone/没有这个.wav"));  // nothing there: stays silent
    EXPECT_EQ(log.played.size(), 1);
    EXPECT_FALSE(music.playing());
    EXPECT_TRUE(music.autoPlay());

    log.device = false;
    music.playBackgroundMusic(namesake);
    EXPECT_EQ(log.played.size(), 1);
}

TEST(ScreenOpen, TellsWindowsFromToolWindows)
{
    EXPECT_FALSE(anyScreenOpen());  // no window is open
    QWidget form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(anyScreenOpen());

    QWidget tool(nullptr, Qt::Tool);  // a floating toolbar is a tool window
    tool.show();
    tool.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tool));
    EXPECT_FALSE(anyScreenOpen());
}

TEST(CloseBox, OnlyTheWindowManagersCloseRequestForTheWindowCounts)
{
    struct Message {
        uint8_t responseType, format;
        uint16_t sequence;
        uint32_t window, type, data32[5];
    };
    const uint32_t window = 0x400001, protocols = 300, deleteWindow = 301;
    auto message = [&](uint8_t response, uint8_t format, uint32_t w, uint32_t type, uint32_t first) {
        return Message{response, format, 7, w, type, {first, 0, 0, 0, 0}};
    };
    const struct {
        Message m;
        bool close;
    } cases[] = {
        {message(33, 32, window, protocols, deleteWindow), true},
        {message(33 | 0x80, 32, window, protocols, deleteWindow), true},  // sent by another client
        {message(33, 32, window + 1, protocols, deleteWindow), false},    // another window
        {message(33, 32, window, protocols, deleteWindow + 5), false},    // _NET_WM_PING and the like
        {message(33, 8, window, protocols, deleteWindow), false},
        {message(12, 32, window, protocols, deleteWindow), false},  // not a client message
    };
    for (const auto &c : cases)
        EXPECT_EQ(isCloseRequest(&c.m, window, protocols, deleteWindow), c.close)
            << int(c.m.responseType) << " " << c.m.window << " " << c.m.data32[0];
    EXPECT_FALSE(isCloseRequest(nullptr, window, protocols, deleteWindow));
    EXPECT_FALSE(isCloseRequest(&cases[0].m, window, protocols, 0)) << "no atoms: not on X11";
}

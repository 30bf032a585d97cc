// The small commands: fonts and colours on the open screens' page frames,
// paste and undo in the focused field, the background music.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

#include "framework/soundplayer.h"
#include "shell/fonts.h"
#include "shell/music.h"
#include "shell/scriptedprompt.h"
#include "shell/smallcommands.h"
#include "shellsupport.h"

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

} // namespace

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

TEST(FontAndColourCommands, OnlyEntryControlsDirectlyOnThePages)
{
    Screen s;
    const QFont labelFont = s.label->font(), buttonFont = s.button->font(), outsideFont = s.outside->font(),
                nestedFont = s.nested->font();
    EXPECT_EQ(mfontset(QStringLiteral("隶书,16,")), 4);
    for (QWidget *w : s.entries()) {
        EXPECT_EQ(w->font().pointSizeF(), 16) << w->metaObject()->className();
        EXPECT_EQ(w->font().families().value(0), QStringLiteral("Noto Serif CJK SC"));
    }
    EXPECT_EQ(s.label->font(), labelFont);
    EXPECT_EQ(s.button->font(), buttonFont);
    EXPECT_EQ(s.outside->font(), outsideFont);
    EXPECT_EQ(s.nested->font(), nestedFont);

    EXPECT_EQ(mfontset(QString()), 0);  // empty: nothing
    EXPECT_EQ(s.edit->font().pointSizeF(), 16);

    EXPECT_EQ(mcoloset(255), 4);
    EXPECT_EQ(s.edit->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(mcoloset(0), 4);  // black is applied like any other colour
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
    mpaste();
    EXPECT_EQ(edit->text(), QStringLiteral("床前明月光"));
    mundo();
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
    music.mopens(QStringLiteral("/gone/高山流水.wav"));
    EXPECT_EQ(log.played, QStringList{namesake});
    EXPECT_TRUE(music.playing());

    music.stop();
    EXPECT_FALSE(music.playing());
    EXPECT_FALSE(music.autoplay());
    music.mopens(QStringLiteral("/gone/没有这个.wav"));  // nothing there: stays silent
    EXPECT_EQ(log.played.size(), 1);
    EXPECT_FALSE(music.playing());
    EXPECT_TRUE(music.autoplay());

    log.device = false;
    music.mopens(namesake);
    EXPECT_EQ(log.played.size(), 1);
}

namespace {
// A sound backend that records the media commands it gets.
class RecordingBackend : public qinvera::framework::SoundBackend {
public:
    explicit RecordingBackend(QStringList &log, bool device = true) : m_log(log), m_device(device) {}
    bool deviceExists() override { return m_device; }
    bool ready(const QString &a) override { return m_open.contains(a); }
    qinvera::framework::SoundResult open(const QString &path, const QString &a) override
    {
        m_log << QStringLiteral("open ") + QFileInfo(path).fileName();
        m_open << a;
        return {};
    }
    qinvera::framework::SoundResult close(const QString &a) override
    {
        m_log << QStringLiteral("close");
        m_open.removeAll(a);
        m_playing = false;
        return {};
    }
    qinvera::framework::SoundResult setTimeFormatMilliseconds(const QString &) override { return {}; }
    qinvera::framework::SoundResult length(const QString &) override { return {QStringLiteral("1000")}; }
    qinvera::framework::SoundResult position(const QString &) override { return {QStringLiteral("0")}; }
    qinvera::framework::SoundResult mode(const QString &) override
    {
        return {m_playing ? QStringLiteral("playing") : QStringLiteral("stopped")};
    }
    qinvera::framework::SoundResult seekToStart(const QString &) override { return {}; }
    qinvera::framework::SoundResult play(const QString &) override
    {
        m_log << QStringLiteral("play");
        m_playing = true;
        return {};
    }
    qinvera::framework::SoundResult pause(const QString &) override { return {}; }

private:
    QStringList &m_log;
    bool m_device;
    QStringList m_open;
    bool m_playing = false;
};
} // namespace

TEST(BackgroundMusicCommand, PlaysThroughTheSoundPlayerWithRepeat)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("梅花三弄.mid"));
    QFile(file).open(QIODevice::WriteOnly);
    qinvera::shell::ScriptedPrompt prompt;
    QStringList commands;
    auto port = makePlayerMusicPort(std::make_unique<RecordingBackend>(commands), prompt);
    BackgroundMusic music(*port, {dir.path()});
    music.mopens(file);
    EXPECT_EQ(commands, QStringList({"open 梅花三弄.mid", "play"}));
    EXPECT_TRUE(music.playing());
    music.mopens(file);  // a second start closes the first sound
    EXPECT_EQ(commands.mid(2), QStringList({"close", "open 梅花三弄.mid", "play"}));
    music.stop();
    EXPECT_FALSE(music.playing());
    EXPECT_EQ(commands.last(), QStringLiteral("close"));
    EXPECT_TRUE(prompt.entries.isEmpty());

    QStringList silent;
    auto none = makePlayerMusicPort(std::make_unique<RecordingBackend>(silent, false), prompt);
    BackgroundMusic quiet(*none, {dir.path()});
    quiet.mopens(file);
    EXPECT_TRUE(silent.isEmpty());
}

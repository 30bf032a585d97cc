// The settings screen: every control stores at once and the next start
// reads it; music, wallpaper, font and colour act at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "fakesound.h"
#include "framework/settingswindow.h"
#include "framework/soundmusicport.h"
#include "shell/backgroundwindow.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "testsupport.h"

using namespace qinvera;
using framework::SettingsWindow;

namespace {

class SettingsWindowTest : public ::testing::Test {
protected:
    qinvera::testing::TempStore ts;
    store::ScriptedPrompt prompt;
    shell::Context ctx{*ts, prompt};
    qinvera::testing::FakeSound *sound = nullptr;
    std::unique_ptr<shell::BackgroundWindow> background;

    void SetUp() override
    {
        auto s = std::make_unique<qinvera::testing::FakeSound>();
        sound = s.get();
        background =
            std::make_unique<shell::BackgroundWindow>(ctx, framework::makeSoundPlayerMusicPort(prompt, std::move(s)));
        ctx.background = background.get();
    }
    QString file(const QString &name)
    {
        const QString path = ts.dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return path;
    }
    // The settings as the next start reads them.
    store::SystemSettingsValues stored()
    {
        store::Store again;
        EXPECT_TRUE(again.open(ts->homeDir()));
        return again.systemSettings().values();
    }
};

}  // namespace

TEST_F(SettingsWindowTest, EveryControlStoresAtOnceAndTheNextStartReadsIt)
{
    SettingsWindow w(ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), "系统设置");
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(w.exitButton()->text(), "退出");
    // The defaults as shown.
    EXPECT_EQ(w.fontBox()->text(), "宋体 11 磅");
    EXPECT_EQ(w.musicButton()->text(), "关闭");
    EXPECT_EQ(w.firstScreenBox()->currentText(), "浏览");
    EXPECT_TRUE(w.printNotesBox()->isChecked());
    EXPECT_TRUE(w.alignmentButton(1)->isChecked());

    w.firstScreenBox()->setCurrentIndex(w.firstScreenBox()->findText("小测验"));
    emit w.firstScreenBox()->activated(w.firstScreenBox()->currentIndex());
    w.printSourceBox()->setChecked(false);
    w.alignmentButton(3)->setChecked(true);
    w.printModeButton(2)->setChecked(true);  // 直接打印: the alignment stays
    w.scalableBox()->setChecked(true);
    w.restoreConditionBox()->setChecked(false);
    w.delayBox()->setValue(12);

    const store::SystemSettingsValues v = stored();
    EXPECT_EQ(v.firstScreen, "小测验");
    EXPECT_FALSE(v.printSource);
    EXPECT_EQ(v.printAlignment, 3);
    EXPECT_EQ(v.printMode, 2);
    EXPECT_TRUE(v.scalableFonts);
    EXPECT_FALSE(v.restoreBrowseCondition);
    EXPECT_EQ(v.turnDelaySeconds, 12);
    EXPECT_FALSE(ctx.state().printSource);
    EXPECT_EQ(ctx.state().printAlignment, 3);

    // A second opening shows what is stored.
    SettingsWindow again(ctx);
    EXPECT_EQ(again.firstScreenBox()->currentText(), "小测验");
    EXPECT_TRUE(again.alignmentButton(3)->isChecked());
    EXPECT_TRUE(again.printModeButton(2)->isChecked());
    EXPECT_EQ(again.delayBox()->value(), 12);
}

TEST_F(SettingsWindowTest, TheTwoExtraPrintBoxesMirrorNotesAndImpressions)
{
    SettingsWindow w(ctx);
    EXPECT_TRUE(w.printAuthorBox()->isChecked());  // as 打印注释 is
    w.printAuthorBox()->setChecked(false);
    EXPECT_FALSE(w.printNotesBox()->isChecked());
    EXPECT_FALSE(ctx.state().printNotes);
    EXPECT_FALSE(stored().printNotes);
    w.printImpressionsBox()->setChecked(false);
    EXPECT_FALSE(w.printCommentaryBox()->isChecked());
    EXPECT_FALSE(stored().printImpressions);
}

TEST_F(SettingsWindowTest, MusicOffAndOnAgainRestartsTheStoredMusicFromTheBeginning)
{
    const QString music = file("春江.wav");
    SettingsWindow w(ctx);
    prompt.queueFile(music);
    w.musicBrowseButton()->click();
    EXPECT_EQ(w.musicBox()->text(), music);
    EXPECT_EQ(w.musicButton()->text(), "开启");
    EXPECT_TRUE(stored().musicOn);
    EXPECT_EQ(stored().music, music);
    ASSERT_EQ(sound->opened(), QStringList{music});
    sound->pos = 600;  // part of the way through

    w.musicButton()->click();
    EXPECT_EQ(w.musicButton()->text(), "关闭");
    EXPECT_FALSE(sound->open_);
    EXPECT_FALSE(stored().musicOn);

    w.musicButton()->click();
    EXPECT_EQ(w.musicButton()->text(), "开启");
    EXPECT_EQ(sound->opened(), (QStringList{music, music}));
    EXPECT_EQ(sound->pos, 0);
    EXPECT_EQ(sound->state, "playing");
    EXPECT_TRUE(stored().musicOn);
}

TEST_F(SettingsWindowTest, ACancelledMusicChoiceStoresNoFileWithTheSwitchOn)
{
    SettingsWindow w(ctx);
    w.musicBrowseButton()->click();  // cancelled
    EXPECT_TRUE(stored().musicOn);
    EXPECT_TRUE(stored().music.isEmpty());
    EXPECT_TRUE(sound->opened().isEmpty());
    background->restartMusic();  // as at the next start
    EXPECT_TRUE(sound->opened().isEmpty());
}

TEST_F(SettingsWindowTest, WallpaperOffLastsOneRun)
{
    const QString picture = file("山水.jpg");
    SettingsWindow w(ctx);
    prompt.queueFile(picture);
    w.wallpaperBrowseButton()->click();
    EXPECT_EQ(background->picture(), picture);
    EXPECT_EQ(stored().wallpaper, picture);

    w.wallpaperOffButton()->click();
    EXPECT_TRUE(background->picture().isEmpty());
    EXPECT_EQ(stored().wallpaper, picture);
    // The next start.
    shell::BackgroundWindow next(
        ctx, framework::makeSoundPlayerMusicPort(prompt, std::make_unique<qinvera::testing::FakeSound>()));
    next.load();
    EXPECT_EQ(next.picture(), picture);
}

TEST_F(SettingsWindowTest, FontAndColourDialogsAndTheirDefaults)
{
    SettingsWindow w(ctx);
    QFont chosen(QStringLiteral("楷体"), 14);
    chosen.setBold(true);
    w.chooseFont = [&](const QFont &) { return std::optional<QFont>(chosen); };
    w.fontBrowseButton()->click();
    EXPECT_EQ(stored().font, "楷体,14,B");
    EXPECT_EQ(w.fontBox()->text(), "楷体 14 磅 粗体");
    w.fontDefaultButton()->click();
    EXPECT_EQ(stored().font, "宋体,11,");

    w.chooseColour = [](const QColor &) { return std::optional<QColor>(QColor(1, 2, 3)); };
    w.colourBrowseButton()->click();
    EXPECT_EQ(stored().colour, 1 + 2 * 256 + 3 * 65536);
    // Cancelling the colour dialog changes nothing.
    w.chooseColour = [](const QColor &) { return std::optional<QColor>(); };
    w.colourBrowseButton()->click();
    EXPECT_EQ(stored().colour, 1 + 2 * 256 + 3 * 65536);
    // Shown as a swatch of the colour and its parts, stored as its number.
    EXPECT_EQ(w.colourBox()->text(), QStringLiteral("#010203（红 1，绿 2，蓝 3）"));
    w.show();
    QApplication::processEvents();
    EXPECT_LE(w.colourBox()->fontMetrics().horizontalAdvance(w.colourBox()->text()),
              w.colourBox()->contentsRect().width())
        << "the whole colour text is in view";
    const QImage swatch = w.colourSwatch()->grab().toImage();
    EXPECT_EQ(swatch.pixelColor(swatch.rect().center()), QColor(1, 2, 3));
    // The dialog opens on the colour stored, not on the text shown.
    QColor offered;
    w.chooseColour = [&](const QColor &c) {
        offered = c;
        return std::optional<QColor>();
    };
    w.colourBrowseButton()->click();
    EXPECT_EQ(offered, QColor(1, 2, 3));
    w.colourDefaultButton()->click();
    EXPECT_EQ(stored().colour, 0);
    EXPECT_EQ(w.colourBox()->text(), QStringLiteral("#000000（红 0，绿 0，蓝 0）"));
}

TEST(SettingsFontDialog, ListsChineseFontsWithAChineseSample)
{
    QFontDialog dialog(QFont(QStringLiteral("Noto Serif CJK SC"), 11));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    framework::showChineseSample(dialog);
    QStringList samples;
    for (QGroupBox *g : dialog.findChildren<QGroupBox *>())
        for (QLineEdit *line : g->findChildren<QLineEdit *>())
            samples << line->text();
    EXPECT_EQ(samples, QStringList{QStringLiteral("床前明月光，疑是地上霜。")});
    bool chinese = false;
    for (QComboBox *box : dialog.findChildren<QComboBox *>())
        chinese = chinese || box->currentText() == QFontDatabase::writingSystemName(QFontDatabase::SimplifiedChinese);
    EXPECT_TRUE(chinese);
}

TEST_F(SettingsWindowTest, TheDelayArrowsStayWithinTheirBoundsAndATypedValueIsStoredAsTyped)
{
    SettingsWindow w(ctx);
    QSpinBox *d = w.delayBox();
    d->setValue(1);
    d->stepBy(-1);
    EXPECT_EQ(d->value(), 1);
    d->setValue(3599);
    d->stepBy(5);
    EXPECT_EQ(d->value(), 3600);
    QLineEdit *typed = d->findChild<QLineEdit *>();
    ASSERT_NE(typed, nullptr);
    typed->selectAll();
    QTest::keyClicks(typed, "5000");
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(stored().turnDelaySeconds, 5000);
}

TEST_F(SettingsWindowTest, TheSplashBoxIsOnUntilTurnedOffAndTheNextStartReadsIt)
{
    SettingsWindow w(ctx);
    EXPECT_EQ(w.splashBox()->text(), "启动时显示封面");
    EXPECT_TRUE(w.splashBox()->isChecked());
    w.splashBox()->setChecked(false);
    {
        store::Store again;
        ASSERT_TRUE(again.open(ts->homeDir()));
        EXPECT_FALSE(again.systemSettings().iniValue(store::kStartWithSplashKey, true).toBool());
    }
    SettingsWindow second(ctx);
    EXPECT_FALSE(second.splashBox()->isChecked());
}

TEST_F(SettingsWindowTest, ASettingThatCannotBeStoredIsToldWithItsReason)
{
    SettingsWindow w(ctx);
    // poem.ini cannot be written: a folder stands where it should be.
    const QString ini = ts->systemSettings().iniPath();
    ASSERT_TRUE(QDir().mkpath(ini));
    for (QCheckBox *box : {w.splashBox(), w.poemOfTheDayBox()}) {
        prompt.clear();
        box->setChecked(!box->isChecked());
        ASSERT_NE(prompt.lastMessage(), nullptr) << box->text().toStdString();
        EXPECT_TRUE(prompt.lastMessage()->text.contains(ini)) << prompt.lastMessage()->text.toStdString();
        EXPECT_TRUE(prompt.lastMessage()->text.contains(QStringLiteral("没有保存")));
    }

    // poemxt refuses the write: the box's value is said not to be kept, and it is not.
    ASSERT_TRUE(ts->db().exec(QStringLiteral(
        "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.poemxt BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    prompt.clear();
    w.delayBox()->setValue(9);
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_TRUE(prompt.lastMessage()->text.startsWith(QStringLiteral("设置未能保存：")))
        << prompt.lastMessage()->text.toStdString();
    EXPECT_EQ(stored().turnDelaySeconds, 5);
    // A change made without a screen to take the reason reaches the user all the same.
    prompt.clear();
    EXPECT_FALSE(ts->systemSettings().update([](store::SystemSettingsValues &v) { v.browseNumber = 7; }));
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_TRUE(prompt.lastMessage()->text.startsWith(QStringLiteral("设置未能保存：")));
}

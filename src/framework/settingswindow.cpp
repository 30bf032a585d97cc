#include "framework/settingswindow.h"
#include "store/fields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "framework/picturetoolbutton.h"
#include "shell/context.h"
#include "shell/fonts.h"
#include "store/prompt.h"
#include "store/readingchoices.h"
#include "store/store.h"
#include "store/systemsettings.h"

namespace qinvera::framework {

namespace {

// The page-turn delay: the arrows stay within 1 to 3600; a typed value is
// kept as typed, up to what the field holds.
class DelaySpinBox : public QSpinBox {
public:
    explicit DelaySpinBox(QWidget *parent) : QSpinBox(parent)
    {
        setRange(1, 9999);
        setKeyboardTracking(false);
    }
    void stepBy(int steps) override { setValue(qBound(1, value() + steps, 3600)); }

protected:
    StepEnabled stepEnabled() const override
    {
        StepEnabled e = StepNone;
        if (value() > 1)
            e |= StepDownEnabled;
        if (value() < 3600)
            e |= StepUpEnabled;
        return e;
    }
};

// A group caption written one character per line.
QLabel *verticalCaption(const QString &text, QWidget *parent)
{
    QStringList chars;
    for (const uint c : text.toUcs4())
        chars << QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    auto *l = new QLabel(chars.join(QLatin1Char('\n')), parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLineEdit *pathBox(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);  // what is typed here would store nothing
    e->setMinimumWidth(260);
    return e;
}

QPushButton *button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

QString fontSetting(const QFont &f)
{
    QString style;
    if (f.bold())
        style += QLatin1Char('B');
    if (f.italic())
        style += QLatin1Char('I');
    return QStringLiteral("%1,%2,%3").arg(f.family()).arg(f.pointSize()).arg(style);
}

QString heading(const QString &text) { return QStringLiteral("<b>%1</b>").arg(text); }

}  // namespace

SettingsWindow::SettingsWindow(shell::Context &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_ctx(ctx), m_changes(ctx)
{
    setWindowTitle(QStringLiteral("系统设置"));
    setModal(true);
    chooseFont = [this](const QFont &initial) -> std::optional<QFont> {
        QFontDialog dialog(initial, this);
        dialog.setWindowTitle(store::fields::settingsFont);
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        showChineseSample(dialog);
        return dialog.exec() == QDialog::Accepted ? std::optional<QFont>(dialog.selectedFont()) : std::nullopt;
    };
    chooseColour = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this, store::fields::settingsColour);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(buildSystemGroup());
    lay->addWidget(buildPrintGroup());
    lay->addLayout(buildExitRow());
    showStored();
    connectControls();
}

QGroupBox *SettingsWindow::buildSystemGroup()
{
    auto *system = new QGroupBox(this);
    auto *sl = new QGridLayout(system);
    sl->addWidget(new QLabel(heading(QStringLiteral("系统设置")), system), 0, 0, 1, 5);
    sl->addWidget(new QLabel(QStringLiteral("更换背景音乐"), system), 1, 0);
    m_music = pathBox(system);
    sl->addWidget(m_music, 1, 1, 1, 2);
    m_musicBrowse = button(QStringLiteral("浏览"), system);
    m_musicSwitch = button(QStringLiteral("关闭"), system);
    sl->addWidget(m_musicBrowse, 1, 3);
    sl->addWidget(m_musicSwitch, 1, 4);
    sl->addWidget(new QLabel(QStringLiteral("更换背景墙纸"), system), 2, 0);
    m_wallpaper = pathBox(system);
    sl->addWidget(m_wallpaper, 2, 1, 1, 2);
    m_wallpaperBrowse = button(QStringLiteral("浏览"), system);
    m_wallpaperOff = button(QStringLiteral("关闭"), system);
    sl->addWidget(m_wallpaperBrowse, 2, 3);
    sl->addWidget(m_wallpaperOff, 2, 4);
    sl->addLayout(buildLookGroups(system), 3, 0, 1, 5);
    sl->addLayout(buildStartRow(system), 4, 0, 1, 5);
    return system;
}

QHBoxLayout *SettingsWindow::buildLookGroups(QGroupBox *system)
{
    auto *groups = new QHBoxLayout;
    auto group = [system, groups](const QString &caption, QWidget *box, QPushButton *a, QPushButton *b) {
        auto *frame = new QGroupBox(system);
        auto *h = new QHBoxLayout(frame);
        h->addWidget(verticalCaption(caption, frame));
        auto *v = new QVBoxLayout;
        v->addWidget(box);
        auto *row = new QHBoxLayout;
        if (a)
            row->addWidget(a);
        if (b)
            row->addWidget(b);
        v->addLayout(row);
        h->addLayout(v, 1);
        groups->addWidget(frame, 1);
    };
    m_font = pathBox(system);
    m_font->setMinimumWidth(120);
    m_fontBrowse = button(QStringLiteral("浏览"), system);
    m_fontDefault = button(QStringLiteral("默认"), system);
    group(QStringLiteral("更换字体"), m_font, m_fontBrowse, m_fontDefault);
    auto *colour = new QWidget(system);
    auto *colourRow = new QHBoxLayout(colour);
    colourRow->setContentsMargins(0, 0, 0, 0);
    m_colourSwatch = new QLabel(colour);
    m_colourSwatch->setObjectName(QStringLiteral("colourSwatch"));
    m_colourSwatch->setFixedSize(22, 18);
    m_colour = pathBox(colour);
    m_colour->setMinimumWidth(m_colour->fontMetrics().horizontalAdvance(shell::colourText(0xFFFFFF)) + 12);
    colourRow->addWidget(m_colourSwatch);
    colourRow->addWidget(m_colour, 1);
    m_colourBrowse = button(QStringLiteral("浏览"), system);
    m_colourDefault = button(QStringLiteral("默认"), system);
    group(QStringLiteral("更换颜色"), colour, m_colourBrowse, m_colourDefault);
    m_scalable = new QCheckBox(QStringLiteral("字体可随窗口大小"), system);
    group(QStringLiteral("伸缩"), m_scalable, nullptr, nullptr);
    return groups;
}

QHBoxLayout *SettingsWindow::buildStartRow(QGroupBox *system)
{
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("初始界面"), system));
    m_firstScreen = new QComboBox(system);
    m_firstScreen->addItems(kFirstScreens.split(QLatin1Char(',')));
    bottom->addWidget(m_firstScreen);
    bottom->addSpacing(16);
    bottom->addWidget(new QLabel(QStringLiteral("翻页延时秒数"), system));
    m_delay = new DelaySpinBox(system);
    bottom->addWidget(m_delay);
    bottom->addSpacing(16);
    m_restore = new QCheckBox(store::fields::settingsRestoreCondition, system);
    bottom->addWidget(m_restore);
    bottom->addSpacing(16);
    m_splash = new QCheckBox(QStringLiteral("启动时显示封面"), system);
    m_splash->setToolTip(QStringLiteral("不勾选时，程序启动后不显示封面画面，直接进入"));
    bottom->addWidget(m_splash);
    bottom->addSpacing(16);
    m_poemOfTheDay = new QCheckBox(QStringLiteral("浏览时先看今日一首"), system);
    m_poemOfTheDay->setObjectName(QStringLiteral("poemOfTheDay"));
    m_poemOfTheDay->setToolTip(QStringLiteral("打开诗词浏览时先显示今日一首：同一天总是同一首，第二天换一首"));
    bottom->addWidget(m_poemOfTheDay);
    bottom->addStretch();
    return bottom;
}

QGroupBox *SettingsWindow::buildPrintGroup()
{
    auto *print = new QGroupBox(this);
    auto *pl = new QGridLayout(print);
    pl->addWidget(new QLabel(heading(QStringLiteral("打印设置")), print), 0, 0, 1, 3);
    m_notes = new QCheckBox(store::fields::settingsPrintNotes, print);
    m_impressions = new QCheckBox(store::fields::settingsPrintImpressions, print);
    m_source = new QCheckBox(store::fields::settingsPrintSource, print);
    m_authorMirror = new QCheckBox(QStringLiteral("打印作者简介"), print);
    m_commentaryMirror = new QCheckBox(QStringLiteral("打印作品评析"), print);
    m_authorMirror->setToolTip(QStringLiteral("与“打印注释”相同"));
    m_commentaryMirror->setToolTip(QStringLiteral("与“打印感想”相同"));
    auto *checks = new QVBoxLayout;
    for (QCheckBox *c : {m_notes, m_impressions, m_source, m_authorMirror, m_commentaryMirror})
        checks->addWidget(c);
    pl->addLayout(checks, 1, 0);
    auto options = [print](const QString &caption, const QStringList &names, QRadioButton **out) {
        auto *box = new QGroupBox(caption, print);
        auto *v = new QVBoxLayout(box);
        auto *g = new QButtonGroup(box);
        for (int i = 0; i < names.size(); ++i) {
            out[i] = new QRadioButton(names[i], box);
            g->addButton(out[i], i + 1);
            v->addWidget(out[i]);
        }
        return box;
    };
    pl->addWidget(options(QStringLiteral("内容对齐方式"),
                          {QStringLiteral("左对齐"), QStringLiteral("右对齐"), QStringLiteral("居中对齐")}, m_align),
                  1, 1);
    pl->addWidget(
        options(QStringLiteral("打印操作方式"), {QStringLiteral("先预览"), QStringLiteral("直接打印")}, m_mode), 1, 2);
    return print;
}

QHBoxLayout *SettingsWindow::buildExitRow()
{
    auto *exitRow = new QHBoxLayout;
    exitRow->addStretch();
    m_exit = new PictureToolButton(PicKind::Exit, this);
    exitRow->addWidget(m_exit);
    return exitRow;
}

void SettingsWindow::connectControls()
{
    connect(m_musicBrowse, &QPushButton::clicked, this, &SettingsWindow::browseMusic);
    connect(m_musicSwitch, &QPushButton::clicked, this, &SettingsWindow::toggleMusic);
    connect(m_wallpaperBrowse, &QPushButton::clicked, this, &SettingsWindow::browseWallpaper);
    connect(m_wallpaperOff, &QPushButton::clicked, this, [this] { m_changes.wallpaperOffForThisRun(); });
    connect(m_fontBrowse, &QPushButton::clicked, this, &SettingsWindow::browseFont);
    connect(m_fontDefault, &QPushButton::clicked, this, [this] {
        if (m_changes.setFont(kDefaultFont))
            showFont(kDefaultFont);
    });
    connect(m_colourBrowse, &QPushButton::clicked, this, &SettingsWindow::browseColour);
    connect(m_colourDefault, &QPushButton::clicked, this, [this] {
        if (m_changes.setColour(0))
            showColour(0);
    });
    connect(m_firstScreen, &QComboBox::activated, this,
            [this](int) { m_changes.setFirstScreen(m_firstScreen->currentText()); });
    connect(m_notes, &QCheckBox::toggled, this, &SettingsWindow::setNotes);
    connect(m_authorMirror, &QCheckBox::toggled, this, &SettingsWindow::setNotes);
    connect(m_impressions, &QCheckBox::toggled, this, &SettingsWindow::setImpressions);
    connect(m_commentaryMirror, &QCheckBox::toggled, this, &SettingsWindow::setImpressions);
    connect(m_source, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_changes.setPrintSource(on);
    });
    for (int i = 0; i < 3; ++i)
        connect(m_align[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_loading)
                m_changes.setAlignment(i + 1);
        });
    for (int i = 0; i < 2; ++i)
        connect(m_mode[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_loading)
                m_changes.setPrintMode(i + 1);
        });
    connect(m_scalable, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_changes.setScalableFonts(on);
    });
    connect(m_delay, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_loading)
            m_changes.setTurnDelay(v);
    });
    connect(m_restore, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_changes.setRestoreBrowseCondition(on);
    });
    connect(m_splash, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_ctx.store().systemSettings().setIniValue(store::kStartWithSplashKey, on);
    });
    connect(m_poemOfTheDay, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            store::setPoemOfTheDayChosen(m_ctx.store().systemSettings(), on);
    });
    connect(m_exit, &QToolButton::clicked, this, &QDialog::accept);
}

void SettingsWindow::showStored()
{
    m_loading = true;
    const store::SystemSettingsValues v = m_ctx.store().systemSettings().values();
    m_music->setText(v.music);
    m_musicSwitch->setText(v.musicOn ? QStringLiteral("开启") : QStringLiteral("关闭"));
    m_wallpaper->setText(v.wallpaper);
    showFont(v.font);
    showColour(v.colour);
    const int first = m_firstScreen->findText(v.firstScreen.trimmed());
    m_firstScreen->setCurrentIndex(first >= 0 ? first : m_firstScreen->findText(QStringLiteral("浏览")));
    m_notes->setChecked(v.printNotes);
    m_authorMirror->setChecked(v.printNotes);
    m_impressions->setChecked(v.printImpressions);
    m_commentaryMirror->setChecked(v.printImpressions);
    m_source->setChecked(v.printSource);
    m_align[(v.printAlignment >= 1 && v.printAlignment <= 3 ? v.printAlignment : 1) - 1]->setChecked(true);
    m_mode[v.printMode == 2 ? 1 : 0]->setChecked(true);
    m_scalable->setChecked(v.scalableFonts);
    m_delay->setValue(qMax(1, v.turnDelaySeconds));
    m_restore->setChecked(v.restoreBrowseCondition);
    m_splash->setChecked(m_ctx.store().systemSettings().iniValue(store::kStartWithSplashKey, true).toBool());
    m_poemOfTheDay->setChecked(store::poemOfTheDayChosen(m_ctx.store().systemSettings()));
    m_loading = false;
}

void SettingsWindow::browseMusic()
{
    const QString path =
        m_ctx.prompt().openFile({QStringLiteral("选择声音文件:"), QString(),
                                 QStringLiteral("声音文件 (*.wav *.mid *.midi);;所有文件 (*)"), QString()});
    if (m_changes.chooseMusic(path)) {
        m_music->setText(path);
        m_musicSwitch->setText(QStringLiteral("开启"));
    }
}

void SettingsWindow::toggleMusic()
{
    const bool on = m_changes.toggleMusic();
    m_musicSwitch->setText(on ? QStringLiteral("开启") : QStringLiteral("关闭"));
}

void SettingsWindow::browseWallpaper()
{
    const QString path =
        m_ctx.prompt().openFile({QStringLiteral("选择图片文件:"), QString(),
                                 QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.pcx *.png)"), QString()});
    if (m_changes.chooseWallpaper(path))
        m_wallpaper->setText(path);
}

void SettingsWindow::browseFont()
{
    const auto f = chooseFont ? chooseFont(shell::fontFor(shell::parseFontSetting(m_fontSetting))) : std::nullopt;
    if (!f)
        return;
    const QString setting = fontSetting(*f);
    if (m_changes.setFont(setting))
        showFont(setting);
}

void SettingsWindow::browseColour()
{
    // A cancelled colour dialog answers no colour: nothing changes.
    const auto c = chooseColour ? chooseColour(shell::colourFromNumber(m_colourNumber)) : std::nullopt;
    if (!c)
        return;
    const qint64 n = shell::colourNumber(*c);
    if (m_changes.setColour(n))
        showColour(n);
}

void SettingsWindow::showFont(const QString &setting)
{
    m_fontSetting = setting;
    m_font->setText(shell::fontSettingText(setting));
    m_font->setCursorPosition(0);
    m_font->setToolTip(setting);
}

void SettingsWindow::showColour(qint64 n)
{
    m_colourNumber = n;
    m_colour->setText(shell::colourText(n));
    m_colour->setCursorPosition(0);  // the colour's code first, when the box is narrow
    const QColor c = shell::colourFromNumber(n);
    m_colourSwatch->setStyleSheet(QStringLiteral("QLabel{background:%1;border:1px solid #808080;}")
                                      .arg(c.isValid() ? c.name() : QStringLiteral("transparent")));
}

void showChineseSample(QFontDialog &dialog)
{
    // Qt's own dialog: its writing-system box set to simplified Chinese
    // lists the fonts that have the characters, its sample a line of verse.
    const QString chinese = QFontDatabase::writingSystemName(QFontDatabase::SimplifiedChinese);
    for (QComboBox *box : dialog.findChildren<QComboBox *>()) {
        const int i = box->findText(chinese);
        if (i < 0)
            continue;
        box->setCurrentIndex(i);
        emit box->activated(i);
        break;
    }
    for (QGroupBox *sample : dialog.findChildren<QGroupBox *>())
        for (QLineEdit *line : sample->findChildren<QLineEdit *>())
            line->setText(QStringLiteral("床前明月光，疑是地上霜。"));
}

void SettingsWindow::setNotes(bool on)
{
    if (m_loading)
        return;
    m_loading = true;
    m_notes->setChecked(on);
    m_authorMirror->setChecked(on);
    m_loading = false;
    m_changes.setPrintNotes(on);
}

void SettingsWindow::setImpressions(bool on)
{
    if (m_loading)
        return;
    m_loading = true;
    m_impressions->setChecked(on);
    m_commentaryMirror->setChecked(on);
    m_loading = false;
    m_changes.setPrintImpressions(on);
}

void openSettings(shell::Context &ctx, QWidget *parent)
{
    const shell::MenuOffWhileOpen menuOff(ctx);
    SettingsWindow screen(ctx, parent ? parent : ctx.mainWindow);
    ctx.runner().run(&screen);
}

}  // namespace qinvera::framework

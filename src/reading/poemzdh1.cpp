/*
 * Shows the store's current poem on a full window: text, notes or a picture, and profile side by
 * side, with a bar for moving and locating. The page holds no position of its own. Buttons,
 * shortcuts and searches move the poem area, then call tick(), which compares the area's current
 * poem with m_shown and calls rebuild() when they differ. A timer calls the same tick(), so moves
 * made elsewhere are followed too, and the page music is served there. Closing goes through
 * done(), which stops the timer and the music before background music is started again.
 */
#include "reading/poemzdh1.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "reading/singlepagevertical.h"
#include "shell/context.h"
#include "shell/prompt.h"
#include "store/poemxt.h"
#include "store/store.h"
#include "store/text.h"

// The pictures that come with the program live in the core library, which
// is linked statically: their resource must be registered by hand.
static void initSideResources() { Q_INIT_RESOURCE(side); }

namespace qinvera::reading {

namespace {

QPlainTextEdit *column(QWidget *parent)
{
    auto *e = new QPlainTextEdit(parent);
    e->setReadOnly(true);
    e->setFrameShape(QFrame::NoFrame);
    e->setMinimumWidth(10);
    // Transparent over the window picture.
    e->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // The viewport is a widget of its own inside the edit, so it too must not fill its background,
    // or the window picture would be hidden.
    e->viewport()->setAutoFillBackground(false);
    return e;
}

// Gives full paths sorted by name. A folder that does not exist gives an empty list, and resource
// paths such as :/side work as well, because QDir reads them like folders.
QStringList filesIn(const QString &dir)
{
    QStringList out;
    const QDir d(dir);
    for (const QString &n : d.entryList(QDir::Files, QDir::Name))
        out << d.filePath(n);
    return out;
}

} // namespace

// The page owns the music player, which may be null, so each use tests it first. The order at the
// end matters: setVertical() needs the stack and the mode button to exist, and rebuild() picks
// from the pictures that listFolders() has collected.
poemzdh1::poemzdh1(shell::Context &ctx, std::unique_ptr<PageMusic> music, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), m_ctx(ctx), m_music(std::move(music)),
      m_rng(QRandomGenerator::securelySeeded())
{
    store::Poemxt xt(ctx.store());
    setWindowState(Qt::WindowMaximized);
    const QString wallpaper = xt.text(QStringLiteral("图象")).trimmed();
    // If the file cannot be loaded the pixmap stays null, and paintEvent() draws its gradient
    // instead.
    if (!wallpaper.isEmpty())
        m_wallpaper.load(wallpaper);
    const QFont font = fontFromSetting(xt.text(QStringLiteral("字体")), QApplication::font());
    const QColor colour = colourFromSetting(xt.number(QStringLiteral("颜色")));
    // Child widgets inherit this palette, which is how the colour reaches the labels and the text
    // columns. The vertical text is given the colour separately below.
    QPalette pal = palette();
    pal.setColor(QPalette::Text, colour);
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 12, 24, 12);
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    QFont big = font;
    // Sizes are relative to the chosen font: with a 12 point font the title gets 20 points, and
    // the verse below gets 16.
    big.setPointSizeF(font.pointSizeF() + 8);
    big.setBold(true);
    m_title = new QLabel(this);
    m_title->setFont(big);
    m_title->setAlignment(Qt::AlignCenter);
    m_info = new QLabel(this);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setFont(font);
    lay->addWidget(m_caption);
    lay->addWidget(m_title);
    lay->addWidget(m_info);

    buildColumns(this);
    for (QWidget *w : {static_cast<QWidget *>(m_content), static_cast<QWidget *>(m_notes),
                       static_cast<QWidget *>(m_profile), static_cast<QWidget *>(m_verticalText)})
        w->setFont(font);
    // Set after the loop above, which gives the plain font to the same two widgets; in the other
    // order the larger verse size would be lost.
    QFont verse = font;
    verse.setPointSizeF(font.pointSizeF() + 4);
    m_content->setFont(verse);
    m_verticalText->setFont(verse);
    m_verticalText->setTextColor(colour);
    lay->addWidget(m_split, 1);
    lay->addWidget(buildBar());

    m_menu = new QMenu(this);
    QAction *copy = m_menu->addAction(QStringLiteral("复制(&C)"));
    copy->setStatusTip(QStringLiteral("将选定内容复制到剪贴板上"));
    // focusWidget() is the child of this window that last took the focus, so the command works on
    // the column the reader was in. When that is not a plain text edit the cast gives null and
    // nothing happens.
    connect(copy, &QAction::triggered, this, [this] {
        if (auto *e = qobject_cast<QPlainTextEdit *>(focusWidget()))
            e->copy();
    });
    QAction *all = m_menu->addAction(QStringLiteral("全部(&A)"));
    all->setStatusTip(QStringLiteral("选定当前窗口中的所有文本或数据项"));
    connect(all, &QAction::triggered, this, [this] {
        if (auto *e = qobject_cast<QPlainTextEdit *>(focusWidget()))
            e->selectAll();
    });

    // The keys live as long as the view: the browser's own come back when it closes.
    const QList<std::pair<QKeySequence, int>> keys{{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 2},
                                                   {QKeySequence(Qt::CTRL | Qt::Key_PageUp), 1},
                                                   {QKeySequence(Qt::CTRL | Qt::Key_Home), 0},
                                                   {QKeySequence(Qt::CTRL | Qt::Key_End), 3}};
    for (const auto &[seq, how] : keys) {
        auto *sc = new QShortcut(seq, this);
        sc->setContext(Qt::WindowShortcut);
        // The init capture is needed because a structured binding cannot be captured by its bare
        // name in C++17. It also copies the number, so the handler does not depend on the loop.
        connect(sc, &QShortcut::activated, this, [this, how = how] { move(how); });
    }

    listFolders();
    setVertical(readVerticalMode(iniPath()));
    rebuild();
    // Ten checks a second: a change of the current poem made elsewhere shows up after about a
    // tenth of a second.
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &poemzdh1::tick);
    m_timer.start();
}

poemzdh1::~poemzdh1()
{
    if (!m_closed && m_music)
        m_music->stop();
}

// The reading direction is read from this file when the page opens and written back when the mode
// button is toggled.
QString poemzdh1::iniPath() const { return QDir(m_ctx.store().homeDir()).filePath(QStringLiteral("poem.ini")); }

// Builds three panes with movable bars. The first two are stacks of two widgets each, so changing
// between horizontal and vertical text, or between notes and picture, swaps the content without
// adding or removing a pane.
void poemzdh1::buildColumns(QWidget *host)
{
    m_split = new QSplitter(Qt::Horizontal, host);
    m_split->setChildrenCollapsible(false);  // a bar stops 10 pixels from an edge or the other bar
    m_split->setHandleWidth(6);
    m_split->setOpaqueResize(true);

    m_contentStack = new QStackedWidget(m_split);
    m_contentStack->setMinimumWidth(10);
    m_content = column(m_contentStack);
    m_verticalText = new VerticalText(m_contentStack);
    m_contentStack->addWidget(m_content);
    m_contentStack->addWidget(m_verticalText);

    m_notesStack = new QStackedWidget(m_split);
    m_notesStack->setMinimumWidth(10);
    m_notes = column(m_notesStack);
    m_picture = new QLabel(m_notesStack);
    m_picture->setScaledContents(true);  // stretched
    m_picture->setMinimumSize(10, 10);
    // A label's size hint follows its pixmap. Ignoring the hint lets the pane decide the size, so
    // a large picture cannot push the bars aside.
    m_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_notesStack->addWidget(m_notes);
    m_notesStack->addWidget(m_picture);

    m_profile = column(m_split);
    m_split->addWidget(m_contentStack);
    m_split->addWidget(m_notesStack);
    m_split->addWidget(m_profile);
    m_split->setStretchFactor(0, 5);
    m_split->setStretchFactor(1, 3);
    m_split->setStretchFactor(2, 3);
}

QWidget *poemzdh1::buildBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // The numbers are the codes move() takes: 0 first, 1 previous, 2 next, 3 last. The shortcuts
    // set up in the constructor use the same codes, so a change must be made in all three places.
    const QList<std::tuple<QStyle::StandardPixmap, QString, int>> nav{
        {QStyle::SP_MediaSkipBackward, QStringLiteral("第一条记录"), 0},
        {QStyle::SP_MediaSeekBackward, QStringLiteral("上一条记录"), 1},
        {QStyle::SP_MediaSeekForward, QStringLiteral("下一条记录"), 2},
        {QStyle::SP_MediaSkipForward, QStringLiteral("最后一条记录"), 3}};
    for (const auto &[icon, tip, how] : nav) {
        auto *b = new QToolButton(bar);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, how = how] { move(how); });
        row->addWidget(b);
    }
    row->addSpacing(16);
    m_field = new QComboBox(bar);
    // The visible text of the chosen entry is what locate() hands to pageLocate() as the field, so
    // these entries are keys as well as labels.
    m_field->addItems(searchFieldList());
    m_locate = new QLineEdit(bar);
    m_locate->setMaximumWidth(240);
    // At most 32 bytes: 16 Chinese characters.
    connect(m_locate, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText() does not emit textEdited, so cutting the text here does not call this handler
        // again.
        const QString cut = store::text::cutToWidth(t, 32);
        if (cut != t)
            m_locate->setText(cut);
    });
    connect(m_locate, &QLineEdit::returnPressed, this, &poemzdh1::locate);
    m_locate->installEventFilter(this);
    row->addWidget(m_field);
    row->addWidget(m_locate);
    row->addWidget(new QLabel(QStringLiteral("定位"), bar));
    m_next = new QPushButton(QStringLiteral("下一个"), bar);
    m_metre = new QPushButton(QStringLiteral("格律校验"), bar);
    m_mode = new QPushButton(bar);
    m_mode->setCheckable(true);
    m_mode->setToolTip(QStringLiteral("竖排：自上而下、自右而左阅读诗词正文"));
    // Enter in the locate line confirms the text only: no button is the default.
    for (QPushButton *b : {m_next, m_metre, m_mode})
        b->setAutoDefault(false);
    row->addWidget(m_next);
    row->addWidget(m_metre);
    row->addWidget(m_mode);
    row->addStretch();
    m_close = new QToolButton(bar);
    m_close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_close->setToolTip(QStringLiteral("关闭"));
    m_close->setAutoRaise(true);
    row->addWidget(m_close);
    connect(m_next, &QPushButton::clicked, this, &poemzdh1::locateNext);
    connect(m_metre, &QPushButton::clicked, this, &poemzdh1::checkMetre);
    // Runs when the reader toggles the button. setVertical() blocks the button's signals while it
    // sets the check mark, so restoring the mode at opening does not write the file.
    connect(m_mode, &QPushButton::toggled, this, [this](bool on) {
        setVertical(on);
        writeVerticalMode(iniPath(), on);
    });
    connect(m_close, &QToolButton::clicked, this, &QDialog::accept);
    return bar;
}

// The folders are read once, while the page is being built; files added later are not seen until
// the page is opened anew.
void poemzdh1::listFolders()
{
    // Must come before :/side is listed, since an unregistered resource would look like an empty
    // folder.
    initSideResources();
    const QDir home(m_ctx.store().homeDir());
    m_pictures = filesIn(home.filePath(QStringLiteral("graph")));
    // The test counts usable pictures, not files: a graph folder holding other kinds of file alone
    // falls back to the built-in pictures too.
    if (pictureFiles(m_pictures).isEmpty())
        m_pictures = filesIn(QStringLiteral(":/side"));  // the pictures that come with the program
    m_musicFiles = filesIn(home.filePath(QStringLiteral("midi")));
}

void poemzdh1::setVertical(bool on)
{
    m_vertical = on;
    m_contentStack->setCurrentWidget(on ? static_cast<QWidget *>(m_verticalText) : m_content);
    // Without the block, setChecked() would emit toggled, which calls this method again and writes
    // the setting.
    m_mode->blockSignals(true);
    m_mode->setChecked(on);
    m_mode->blockSignals(false);
    // The button names the mode a click leads to, not the present one: while the text is vertical
    // it reads 横排.
    m_mode->setText(on ? QStringLiteral("横排") : QStringLiteral("竖排"));
}

void poemzdh1::choosePictureNow()
{
    m_pictureFile = choosePicture(m_pictures, m_shown.notes, m_rng);
    QPixmap pix;
    if (!m_pictureFile.isEmpty() && !pix.load(m_pictureFile)) {
        // A file the picture loader cannot read (pcx): take a readable one.
        for (const QString &f : pictureFiles(m_pictures))
            if (pix.load(f)) {
                m_pictureFile = f;
                break;
            }
    }
    // An empty name tells rebuild() that there is nothing to show, so it keeps the notes pane in
    // front instead of a blank picture.
    if (pix.isNull())
        m_pictureFile.clear();
    m_picture->setPixmap(pix);
}

// Takes a fresh copy of the current poem and refills the whole page from it. A recno of 0 means no
// poem is current: caption, title, info and text are then blank and the metre button is off.
void poemzdh1::rebuild()
{
    m_shown = currentPagePoem(m_ctx.store());
    const bool on = m_shown.recno > 0;
    const QString caption = on ? pageCaption(m_shown) : QString();
    setWindowTitle(caption);
    m_caption->setText(caption);
    m_title->setText(on ? pageTitle(m_shown) : QString());
    m_info->setText(on ? pageInfo(m_shown) : QString());
    const QString content = on ? pageContent(m_shown) : QString();
    m_content->setPlainText(content);
    m_verticalText->setText(content);
    m_notes->setPlainText(m_shown.notes);
    m_profile->setPlainText(m_shown.profile);
    choosePictureNow();
    // The picture stands in for missing notes. A poem with notes shows them even when a picture
    // was loaded, and a poem without notes shows the empty notes pane when no picture could be
    // loaded.
    const bool picture = on && m_shown.notes.isEmpty() && !m_pictureFile.isEmpty();
    m_notesStack->setCurrentWidget(picture ? static_cast<QWidget *>(m_picture) : m_notes);
    m_picture->setVisible(picture);
    m_metre->setEnabled(on);
    m_built = true;
}

// Compares the store's poem with the copy on the page and rebuilds on a difference only, since a
// rebuild on each tick would reset the reader's selection and scrolling.
void poemzdh1::tick()
{
    if (!m_built || currentPagePoem(m_ctx.store()) != m_shown)
        rebuild();
    // The choice made on one tick is handed back on the next, so m_chosenMusic carries the state
    // between calls.
    if (m_music)
        m_chosenMusic = musicTick(*m_music, m_chosenMusic, m_musicFiles, m_rng);
}

void poemzdh1::move(int how)
{
    store::WorkArea &poem = m_ctx.store().poem();
    switch (how) {
    case 0: poem.goFirst(); break;
    case 1: poem.prior(); break;
    case 2: poem.next(); break;
    default: poem.goLast(); break;
    }
    // Refreshes at once instead of waiting for the timer.
    tick();
}

void poemzdh1::locate()
{
    // A blank text does nothing; a search that finds nothing leaves no poem current.
    pageLocate(m_ctx.store().poem(), m_field->currentText(), m_locate->text());
    tick();
}

void poemzdh1::locateNext()
{
    pageLocateNext(m_ctx.store().poem());
    tick();
}

void poemzdh1::checkMetre()
{
    // Checks the copy on the page, m_shown, and does nothing when no poem is shown.
    if (m_shown.recno > 0)
        m_ctx.prompt().show(checkPageMetre(m_ctx.store(), m_shown));
}

// The key is passed on after the search, so Tab still moves the focus as usual.
bool poemzdh1::eventFilter(QObject *o, QEvent *e)
{
    // Tab confirms the locate text like Enter; a mouse click elsewhere does not.
    if (o == m_locate && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            locate();
    }
    return QDialog::eventFilter(o, e);
}

void poemzdh1::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    if (!m_wallpaper.isNull()) {
        // Stretched over the whole window, without keeping the picture's proportions.
        p.drawPixmap(rect(), m_wallpaper);
    } else {
        QLinearGradient g(rect().topLeft(), rect().bottomLeft());
        g.setColorAt(0, QColor(0xf6, 0xf0, 0xe1));
        g.setColorAt(1, QColor(0xe9, 0xdf, 0xc8));
        p.fillRect(rect(), g);
    }
    QDialog::paintEvent(e);
}

void poemzdh1::contextMenuEvent(QContextMenuEvent *e) { m_menu->popup(e->globalPos()); }

// Accepting, rejecting and closing the window all end here. m_closed lets the clean-up run once
// and tells the destructor that the music has already been stopped, so no stop follows the restart
// of the background music.
void poemzdh1::done(int r)
{
    if (!m_closed) {
        m_closed = true;
        m_timer.stop();
        if (m_music)
            m_music->stop();
        if (m_ctx.restartBackgroundMusic)
            m_ctx.restartBackgroundMusic();
    }
    QDialog::done(r);
}

} // namespace qinvera::reading

/*
 * Shows the current poem over the whole screen in three panes, with its text, its notes or a
 * picture, and its author's profile, and plays music beside it. A timer calls tick every 100
 * milliseconds, which reads the current poem, calls rebuild when it differs from m_shown, and
 * moves the music on. The locate methods move the current record and then call tick themselves.
 * m_shown holds the unconverted poem for comparison and metre checks, while converted text goes to
 * the widgets alone. The constructor builds the columns, the bar and the folder lists before the
 * first rebuild, which uses them all.
 */
#include "singlepage/singlepagewindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "composition/metreanalysis.h"
#include "search/quicksearch.h"
#include "shell/background.h"
#include "shell/context.h"
#include "singlepage/singlepagevertical.h"
#include "store/poempinyin.h"
#include "store/prompt.h"
#include "store/readingchoices.h"
#include "store/sourcetext.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/text.h"

// The pictures that come with the program live in the core library, which
// is linked statically: their resource must be registered by hand.
static void initSideResources() { Q_INIT_RESOURCE(singlepage); }

namespace qinvera::singlepage {

namespace {

QPlainTextEdit *column(QWidget *parent)
{
    auto *e = new QPlainTextEdit(parent);
    e->setReadOnly(true);
    e->setFrameShape(QFrame::NoFrame);
    e->setMinimumWidth(10);
    // Transparent over the window picture.
    e->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    e->viewport()->setAutoFillBackground(false);
    return e;
}

// Gives full paths, since the picture loader and the music player open them directly; a missing
// folder gives an empty list.
QStringList filesIn(const QString &dir)
{
    QStringList out;
    const QDir d(dir);
    for (const QString &n : d.entryList(QDir::Files, QDir::Name))
        out << d.filePath(n);
    return out;
}

}  // namespace

// Takes ownership of the music, which may be null; the view is then silent. The base constructor
// has already built body() and its layout, which are rearranged here.
SinglePageWindow::SinglePageWindow(shell::Context &ctx, std::unique_ptr<PageMusic> music, QWidget *parent)
    : ReadingWindow(ctx, QStringLiteral("poem"), parent), m_music(std::move(music)),
      m_rng(QRandomGenerator::securelySeeded())
{
    setObjectName(QStringLiteral("poemzdh1"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);  // no title bar
    setWindowState(Qt::WindowMaximized);
    const store::SystemSettingsValues &xt = ctx.store().systemSettings().values();
    const QFont font = fontFromSetting(xt.font, QApplication::font());
    const QColor colour = colourFromSetting(xt.colour);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, colour);
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
    // Without a window picture the view reads on plain paper.
    const QString wallpaper = xt.wallpaper.trimmed();
    if (wallpaper.isEmpty() || !QFileInfo::exists(wallpaper))
        body()->setStyleSheet(QStringLiteral(
            "QWidget#body { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6f0e1, stop:1 #e9dfc8); }"));

    // ReadingWindow's layout: textBox above the bar of picture buttons and the in-text
    // search line.  The view puts its labels and columns in textBox's place.
    auto *lay = qobject_cast<QVBoxLayout *>(body()->layout());
    lay->setContentsMargins(24, 12, 24, 12);
    lay->removeWidget(textBox);
    searchBox->hide();
    searchButton->hide();

    m_caption = new QLabel(body());
    m_caption->setAlignment(Qt::AlignCenter);
    QFont big = font;
    big.setPointSizeF(font.pointSizeF() + 8);
    big.setBold(true);
    m_title = new QLabel(body());
    m_title->setFont(big);
    m_title->setAlignment(Qt::AlignCenter);
    m_info = new QLabel(body());
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setFont(font);
    lay->insertWidget(0, m_caption);
    lay->insertWidget(1, m_title);
    lay->insertWidget(2, m_info);
    buildColumns();
    lay->insertWidget(3, m_split, 1);
    for (QWidget *w : {static_cast<QWidget *>(m_notes), static_cast<QWidget *>(m_profile)})
        w->setFont(font);
    QFont verse = font;
    verse.setPointSizeF(font.pointSizeF() + 4);
    textBox->setFont(verse);
    m_verticalText->setFont(verse);
    m_verticalText->setTextColor(colour);
    // The insertions above went in at positions 0 to 3, so the bar of buttons is still the last
    // item of the layout.
    buildBar(qobject_cast<QBoxLayout *>(lay->itemAt(lay->count() - 1)->layout()));

    listFolders();
    // The view's own music takes over from the background window's.
    m_ownMusic = m_music && !musicFiles(m_musicFiles).isEmpty();
    if (m_ownMusic && ctx.background)
        ctx.background->stopMusic();
    // Needs the mode button and the stack, so it follows buildColumns and buildBar; rebuild then
    // fills the window at once instead of at the first tick.
    setVertical(readVerticalMode(ctx.store().systemSettings()));
    rebuild();
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &SinglePageWindow::tick);
    m_timer.start();
}

// done stops the music when the window is closed; this covers a window destroyed without it.
SinglePageWindow::~SinglePageWindow()
{
    if (!m_closed && m_music)
        m_music->stop();
}

void SinglePageWindow::buildColumns()
{
    m_split = new QSplitter(Qt::Horizontal, body());
    m_split->setChildrenCollapsible(false);  // a bar stops 10 pixels from an edge or the other bar
    m_split->setHandleWidth(6);
    m_split->setOpaqueResize(true);

    m_contentStack = new QStackedWidget(m_split);
    m_contentStack->setMinimumWidth(10);
    textBox->setParent(m_contentStack);
    textBox->setMinimumWidth(10);
    m_verticalText = new VerticalText(m_contentStack);
    m_contentStack->addWidget(textBox);
    m_contentStack->addWidget(m_verticalText);

    m_notesStack = new QStackedWidget(m_split);
    m_notesStack->setMinimumWidth(10);
    m_notes = column(m_notesStack);
    m_picture = new QLabel(m_notesStack);
    m_picture->setScaledContents(true);  // stretched
    m_picture->setMinimumSize(10, 10);
    // Ignored in both directions, so the picture's own size has no say in the width of its pane;
    // setScaledContents fits it to whatever room there is.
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

void SinglePageWindow::buildBar(QBoxLayout *row)
{
    // After ReadingWindow's picture buttons: the locate line, the buttons and the close button.
    const int at = row->indexOf(lastButton) + 1;
    QWidget *host = body();
    m_field = new QComboBox(host);
    m_field->addItems(search::quickSearchEntries());
    m_locate = new QLineEdit(host);
    m_locate->setMaximumWidth(240);
    // At most 32 bytes: 16 Chinese characters.
    connect(m_locate, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText does not emit textEdited, so putting the shortened text back does not call this
        // again. It runs only when something was cut, because it moves the caret to the end.
        const QString cut = store::text::cutToWidth(t, 32);
        if (cut != t)
            m_locate->setText(cut);
    });
    connect(m_locate, &QLineEdit::returnPressed, this, &SinglePageWindow::locate);
    m_locate->installEventFilter(this);
    m_next = new QPushButton(QStringLiteral("下一个"), host);
    m_metre = new QPushButton(QStringLiteral("格律校验"), host);
    m_detailed = new QPushButton(QStringLiteral("详细分析"), host);
    m_detailed->setToolTip(QStringLiteral("按粘对、拗救、韵部等规则逐句分析，并在正文中标出不合律之处"));
    m_mode = new QPushButton(host);
    m_mode->setCheckable(true);
    m_mode->setToolTip(QStringLiteral("竖排：自上而下、自右而左阅读诗词正文"));
    // Vertical reading continues a long poem on further pages, leftwards.
    m_nextPage = new QPushButton(QStringLiteral("◀ 下页"), host);
    m_nextPage->setToolTip(QStringLiteral("竖排：翻到下一页（PageDown、←、滚轮向下）"));
    m_previousPage = new QPushButton(QStringLiteral("上页 ▶"), host);
    m_previousPage->setToolTip(QStringLiteral("竖排：翻回上一页（PageUp、→、滚轮向上）"));
    // 繁體 and the pinyin line: the reader's choices, shared with the browser.
    m_traditional = new QPushButton(QStringLiteral("繁體"), host);
    m_traditional->setObjectName(QStringLiteral("traditional"));
    m_traditional->setCheckable(true);
    // Set before toggled is connected further down, so restoring the choice neither writes the
    // setting nor calls rebuild on a window still being built.
    m_traditional->setChecked(store::traditionalChosen(ctx().store().systemSettings()));
    m_traditional->setToolTip(QStringLiteral("以繁体字显示：出处原为繁体的显示原文，其余由简体转换"));
    m_pinyinLine = new QPushButton(QStringLiteral("拼音"), host);
    m_pinyinLine->setObjectName(QStringLiteral("pinyinLine"));
    m_pinyinLine->setCheckable(true);
    m_pinyinLine->setChecked(store::pinyinLineChosen(ctx().store().systemSettings()));
    m_pinyinLine->setToolTip(QStringLiteral("横排时在每行诗文下显示拼音，多音字按所在词语取音"));
    // Enter in the locate line confirms the text only: no button is the default.
    for (QPushButton *b :
         {m_next, m_metre, m_detailed, m_mode, m_nextPage, m_previousPage, m_traditional, m_pinyinLine})
        b->setAutoDefault(false);
    m_close = new QToolButton(host);
    m_close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_close->setToolTip(QStringLiteral("关闭"));
    m_close->setAutoRaise(true);
    int i = at;
    row->insertSpacing(i++, 16);
    for (QWidget *w :
         {static_cast<QWidget *>(m_field), static_cast<QWidget *>(m_locate),
          static_cast<QWidget *>(new QLabel(QStringLiteral("定位"), host)), static_cast<QWidget *>(m_next),
          static_cast<QWidget *>(m_metre), static_cast<QWidget *>(m_detailed), static_cast<QWidget *>(m_mode),
          static_cast<QWidget *>(m_traditional), static_cast<QWidget *>(m_pinyinLine),
          static_cast<QWidget *>(m_nextPage), static_cast<QWidget *>(m_previousPage)})
        row->insertWidget(i++, w);
    connect(m_nextPage, &QPushButton::clicked, m_verticalText, &VerticalText::nextPage);
    connect(m_previousPage, &QPushButton::clicked, m_verticalText, &VerticalText::previousPage);
    connect(m_verticalText, &VerticalText::pageChanged, this, &SinglePageWindow::updatePageButtons);
    row->addWidget(m_close);
    connect(m_next, &QPushButton::clicked, this, &SinglePageWindow::locateNext);
    connect(m_metre, &QPushButton::clicked, this, &SinglePageWindow::checkMetre);
    connect(m_detailed, &QPushButton::clicked, this, &SinglePageWindow::analyseMetre);
    // The button is already in its new state here, so the setChecked in setVertical changes
    // nothing.
    connect(m_mode, &QPushButton::toggled, this, [this](bool on) {
        setVertical(on);
        writeVerticalMode(ctx().store().systemSettings(), on);
    });
    connect(m_close, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_traditional, &QPushButton::toggled, this, [this](bool on) {
        store::setTraditionalChosen(ctx().store().systemSettings(), on);
        rebuild();
    });
    connect(m_pinyinLine, &QPushButton::toggled, this, [this](bool on) {
        store::setPinyinLineChosen(ctx().store().systemSettings(), on);
        rebuild();
    });
}

void SinglePageWindow::listFolders()
{
    initSideResources();
    const QDir home(ctx().store().homeDir());
    m_pictures = filesIn(home.filePath(QStringLiteral("graph")));
    // What counts is a qualifying picture, not just any file: a graph folder with files but no
    // such picture also falls back to the supplied set.
    if (pictureFiles(m_pictures).isEmpty())
        m_pictures = filesIn(QStringLiteral(":/side"));  // the pictures that come with the program
    m_musicFiles = filesIn(home.filePath(QStringLiteral("midi")));
}

void SinglePageWindow::setVertical(bool on)
{
    m_vertical = on;
    m_contentStack->setCurrentWidget(on ? static_cast<QWidget *>(m_verticalText) : textBox);
    // With signals on, setChecked would fire toggled, and its handler would call this method again
    // and write the setting, even when the constructor is only restoring the saved mode.
    m_mode->blockSignals(true);
    m_mode->setChecked(on);
    m_mode->blockSignals(false);
    m_mode->setText(on ? QStringLiteral("横排") : QStringLiteral("竖排"));
    updatePageButtons();
}

// Reads page and count from the widget instead of the signal's arguments, so setVertical can call
// it too. On the last of three pages page() is 2, and 2 + 1 < 3 fails, which disables the next
// button.
void SinglePageWindow::updatePageButtons()
{
    const int pages = m_verticalText->pageCount();
    for (QPushButton *b : {m_nextPage, m_previousPage})
        b->setVisible(m_vertical && pages > 1);
    m_nextPage->setEnabled(m_verticalText->page() + 1 < pages);
    m_previousPage->setEnabled(m_verticalText->page() > 0);
}

// A random choice that loads is kept; otherwise the qualifying files are tried in list order and
// the first readable one wins. For a poem with notes choosePicture gives an empty name, so nothing
// is loaded and the label is cleared.
void SinglePageWindow::choosePictureNow()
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
    if (pix.isNull())
        m_pictureFile.clear();
    m_picture->setPixmap(pix);
}

// Runs for a change of poem and for the 繁體 and 拼音 buttons. With no current poem the texts are
// emptied and the metre buttons disabled. Each call picks a picture anew, so pressing one of those
// buttons can also change the picture.
void SinglePageWindow::rebuild()
{
    if (!m_split)  // ReadingWindow refreshes once before the view's columns exist
        return;
    m_shown = currentPagePoem(ctx().store());
    const bool on = m_shown.recno > 0;
    const QString caption = on ? pageCaption(m_shown) : QString();
    setWindowTitle(caption);
    m_caption->setText(caption);
    // What is shown: in 繁體 the source text or the conversion, with the
    // pinyin line under each line of the text when it is switched on.
    PagePoem shown = m_shown;
    QString script;
    if (on && m_traditional->isChecked()) {
        const store::sourcetext::Traditional t = store::sourcetext::traditional(
            ctx().store().db(), m_shown.recno, {m_shown.title, m_shown.author, m_shown.content});
        // Only the local copy is converted. m_shown must keep the unconverted text, otherwise tick
        // would find a difference each time and rebuild again and again.
        shown.title = t.text.title;
        shown.author = t.text.author;
        shown.content = t.text.content;
        script = QStringLiteral("   ") + store::sourcetext::noteFor(t.fromSource);
    }
    const bool pinyin = on && m_pinyinLine->isChecked();
    m_title->setText(on ? pageTitle(shown) : QString());
    m_info->setText(on ? pageInfo(shown) + script : QString());
    const QString content = on ? pageContent(shown) : QString();
    // The pinyin comes from the unconverted content and is paired line by line with the shown one.
    // The source follows through a PagePoem that holds nothing else, so pageContent adds the rule
    // and the source without repeating the poem.
    textBox->setPlainText(
        pinyin ? withPinyinLines(shown.content, store::poempinyin::poemPinyin(ctx().store(), m_shown.content)) +
                     pageContent(PagePoem{.source = shown.source})
               : content);
    // The marks hold positions in the plain poem text, which inserted pinyin lines would shift.
    if (!pinyin)
        showMarks();  // the marks of the last 详细分析 stay while its poem is shown
    // Takes the text without pinyin in either case. setText also returns to the first page and
    // emits pageChanged, which refreshes the page buttons.
    m_verticalText->setText(content);
    m_notes->setPlainText(m_shown.notes);
    m_profile->setPlainText(m_shown.profile);
    choosePictureNow();
    // The test of on matters: without a poem the notes are empty too, and a picture would appear
    // beside a blank page.
    const bool picture = on && m_shown.notes.isEmpty() && !m_pictureFile.isEmpty();
    m_notesStack->setCurrentWidget(picture ? static_cast<QWidget *>(m_picture) : m_notes);
    m_picture->setVisible(picture);
    m_metre->setEnabled(on);
    m_detailed->setEnabled(on);
    m_built = true;
}

// The comparison covers every field of PagePoem, so a changed text, note or profile brings a
// rebuild just as a move to another record does. With nothing changed, only the music step
// remains.
void SinglePageWindow::tick()
{
    if (!m_built || currentPagePoem(ctx().store()) != m_shown)
        rebuild();
    if (m_music)
        m_chosenMusic = musicTick(*m_music, m_chosenMusic, m_musicFiles, m_rng);
}

void SinglePageWindow::locate()
{
    // A blank text does nothing; a search that finds nothing leaves no poem current.
    pageLocate(ctx().store().poem(), m_field->currentText(), m_locate->text());
    tick();
}

void SinglePageWindow::locateNext()
{
    pageLocateNext(ctx().store().poem());
    tick();
}

void SinglePageWindow::checkMetre()
{
    if (m_shown.recno > 0)
        ctx().prompt().show(checkPageMetre(ctx().store(), m_shown));
}

void SinglePageWindow::analyseMetre()
{
    if (m_shown.recno <= 0)
        return;
    const composition::RhymeScheme scheme = composition::readRhymeScheme(ctx().store().systemSettings());
    // The page shows the poem first (then its source): positions in the poem are positions on the page.
    const composition::Analysis a = analysePoem(ctx().store(), m_shown.content, m_shown.genre, m_shown.title, scheme);
    m_marks.clear();
    // A finding with a negative textPos has no place in the text to mark, and those of severity
    // Note are left to the report, which is made from the whole analysis.
    for (const composition::Finding &f : a.findings)
        if (f.textPos >= 0 && f.severity != composition::Severity::Note)
            m_marks << f;
    m_markedPoem = m_shown;
    showMarks();
    ctx().prompt().show(store::Message::info(composition::analysisText(a, scheme), QStringLiteral("详细分析")));
}

// For another poem the empty list removes the old marks, while m_marks is kept so that they can
// return when the analysed poem is current again.
void SinglePageWindow::showMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (m_markedPoem == m_shown) {
        for (const composition::Finding &f : m_marks) {
            QTextEdit::ExtraSelection sel;
            sel.cursor = QTextCursor(textBox->document());
            sel.cursor.setPosition(f.textPos);
            // KeepAnchor stretches the selection from textPos: position 12 with a ch of size 1
            // selects 12 to 13.
            sel.cursor.setPosition(f.textPos + int(f.ch.size()), QTextCursor::KeepAnchor);
            sel.format.setBackground(f.severity == composition::Severity::Fault ? QColor(0xf4, 0xa3, 0xa3)
                                                                                : QColor(0xf5, 0xd9, 0x8b));
            sel.format.setToolTip(f.kind + QStringLiteral("：") + f.note);
            marks << sel;
        }
    }
    textBox->setExtraSelections(marks);
}

// The blocks go from Esc, through the locate line, to page turning, and what none of them consumes
// goes on to ReadingWindow. Comparing window() with this leaves keys typed in other top-level
// windows alone, such as those of a message box.
bool SinglePageWindow::eventFilter(QObject *o, QEvent *e)
{
    // Esc leaves the single page, as it leaves any full-screen reading.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape && o->isWidgetType() &&
        static_cast<QWidget *>(o)->window() == this) {
        close();
        return true;
    }
    // Tab confirms the locate text like Enter; a mouse click elsewhere does not.
    if (o == m_locate && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            locate();
    }
    // Vertical reading: PageDown and ← turn to the next page (leftwards),
    // PageUp and → back, except in the boxes where those keys move the caret.
    if (m_vertical && e->type() == QEvent::KeyPress && o->isWidgetType() &&
        static_cast<QWidget *>(o)->window() == this) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *w = static_cast<QWidget *>(o);
        const bool editing = w == m_locate || w == m_field || m_notes->isAncestorOf(w) || w == m_notes ||
                             m_profile->isAncestorOf(w) || w == m_profile;
        // Combinations such as Ctrl+PageDown or Shift+Right pass through.
        if (k->modifiers() == Qt::NoModifier && !editing) {
            const int key = k->key();
            if (key == Qt::Key_PageDown || key == Qt::Key_Left) {
                m_verticalText->nextPage();
                // Consumed even on the last page, where nextPage turns nothing.
                return true;
            }
            if (key == Qt::Key_PageUp || key == Qt::Key_Right) {
                m_verticalText->previousPage();
                return true;
            }
        }
    }
    return ReadingWindow::eventFilter(o, e);
}

void SinglePageWindow::showEvent(QShowEvent *e)
{
    ReadingWindow::showEvent(e);
    // The whole screen, also where no window manager maximises a frameless window.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
}

// The cleanup runs once, however often this is called. The timer stops first so that no later tick
// can start another piece, and m_closed tells the destructor that the music is already stopped.
void SinglePageWindow::done(int r)
{
    if (!m_closed) {
        m_closed = true;
        m_timer.stop();
        if (m_music)
            m_music->stop();
        if (m_ownMusic && ctx().background)
            ctx().background->restartMusic();
    }
    ReadingWindow::done(r);
}

}  // namespace qinvera::singlepage

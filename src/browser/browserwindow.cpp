#include "browser/browserwindow.h"
#include "browser/emptylibrary.h"
#include "store/fields.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "browser/extractverses.h"
#include "browser/poemgridmodel.h"
#include "browser/sidehooks.h"
#include "composition/metre.h"
#include "composition/metreanalysis.h"
#include "composition/prosodytable.h"
#include "framework/formhooks.h"
#include "framework/rightmenu.h"
#include "framework/simpletoolbar.h"
#include "pinyin/pinyinline.h"
#include "recordings/browsersound.h"
#include "search/quicksearch.h"
#include "search/saveconditiondialog.h"
#include "search/searchdialog.h"
#include "shell/context.h"
#include "store/helpers.h"
#include "store/poempinyin.h"
#include "store/prompt.h"
#include "store/readingchoices.h"
#include "store/sourcetext.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/text.h"

namespace qinvera::browser {

namespace {

// Whether a box of the poem holds typed text, and clearing that mark.
bool isTypedInto(const QWidget *box)
{
    if (auto *l = qobject_cast<const QLineEdit *>(box))
        return l->isModified();
    if (auto *c = qobject_cast<const QComboBox *>(box))
        return c->lineEdit() && c->lineEdit()->isModified();
    if (auto *t = qobject_cast<const QTextEdit *>(box))
        return t->document()->isModified();
    return false;
}

void clearTyped(QWidget *box)
{
    if (auto *l = qobject_cast<QLineEdit *>(box))
        l->setModified(false);
    else if (auto *c = qobject_cast<QComboBox *>(box); c && c->lineEdit())
        c->lineEdit()->setModified(false);
    else if (auto *t = qobject_cast<QTextEdit *>(box))
        t->document()->setModified(false);
}

const QString kQuickSearchTip = QStringLiteral("输入要搜索的文字，按回车或Tab键执行");

QIcon dotIcon(const QColor &c)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(c.darker(140));
    p.drawEllipse(2, 2, 16, 16);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    QPolygon tri;
    tri << QPoint(8, 6) << QPoint(15, 10) << QPoint(8, 14);
    p.drawPolygon(tri);
    return QIcon(pm);
}

QStringList listValues(store::Store &store, const QString &table, const QString &field)
{
    QStringList out;
    store::WorkArea &a = store.area(table);
    a.clearFilter();
    for (const auto &r : a.rows(0, 10000, {field}))
        out << store::text::rtrimBlanks(r.values.value(0).toString());
    return out;
}

}  // namespace

BrowserWindow::BrowserWindow(shell::Context &ctx, qint64 count, QWidget *parent)
    : framework::RecordForm(ctx, QStringLiteral("poem"), ToolbarKind::Empty, parent), m_ctx(ctx), m_session(ctx)
{
    registerBrowserHooks();
    setObjectName(QStringLiteral("poemll"));
    store::WorkArea &poem = m_ctx.store().poem();
    // The session opens before the grid counts: it may restore a condition.
    m_session.open(count);
    m_model = new PoemGridModel(poem, this);
    // Filling the boxes must not count as the user's changes (the number
    // box's bounds would jump to poem 1).
    m_loading = true;
    m_sound = std::make_unique<recordings::BrowserSound>(ctx, this, [this] {
        return recordings::ShownPoem{m_title->text().trimmed(), m_era->currentText().trimmed(),
                                     m_author->text().trimmed(), m_content->toPlainText()};
    });
    connect(m_sound.get(), &recordings::BrowserSound::poemChanged, this, &BrowserWindow::showCurrent);
    buildUi();
    // An empty library says how to fill it, the fill one click away.
    if (poem.countAll() == 0)
        if (auto *lay = qobject_cast<QVBoxLayout *>(body()->layout()))
            lay->insertWidget(0, makeEmptyLibraryHint(ctx, body(), [this] {
                                  m_session.open(0);
                                  m_number->setRange(1, int(std::min<qint64>(m_session.numberMax(), INT_MAX)));
                                  reloadAll();
                              }));
    setEditable(false);  // "记录可修改" starts off
    applyFontAndColour();
    installKeys();
    m_number->setRange(1, int(std::min<qint64>(m_session.numberMax(), INT_MAX)));
    fillConditionList();
    fillBookmarkList();
    connect(&m_timer, &QTimer::timeout, this, &BrowserWindow::timerTick);
    updateAutoIcon();
    resize(1100, 720);
    m_loading = false;
    showCurrent();
    if (store::poemOfTheDayChosen(m_ctx.store().systemSettings()))
        showPoemOfTheDay();
}

BrowserWindow::~BrowserWindow()
{
    m_timer.stop();
    // A browser that goes without being closed still puts its condition
    // away: the screens opened after it see the whole library.
    if (!m_closed) {
        m_closed = true;
        m_session.close();
    }
    // What plays or speaks stops before the window goes.
    m_sound.reset();
    // The children go after this object has stopped being a browser window;
    // nothing they signal on their way out may reach it.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// ------------------------------------------------------------------ layout

void BrowserWindow::buildUi()
{
    auto *lay = new QVBoxLayout(body());
    lay->setContentsMargins(4, 4, 4, 4);
    buildToolbar();

    auto *split = new QSplitter(Qt::Horizontal, body());
    m_grid = new QTableView(split);
    setUpPoemGridView(m_grid, m_model, 180);
    m_grid->setMinimumWidth(300);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &) { gridRowChanged(cur.row()); });
    connect(m_grid, &QTableView::clicked, this, &BrowserWindow::gridClicked);

    auto *right = new QWidget(split);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(right);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->addTab(buildContentPage(), QStringLiteral("诗词内容"));
    m_pages->addTab(buildAuthorPage(), QStringLiteral("作者信息"));
    m_notes = memoPage(store::fields::notes);
    m_pages->addTab(m_notes, QStringLiteral("注释"));
    m_impressions = memoPage(store::fields::impressions);
    m_pages->addTab(m_impressions, store::fields::impressions);
    m_source = memoPage(store::fields::source);
    m_pages->addTab(m_source, store::fields::source);
    // 格律: the tone-mark page, and beside it on demand the detailed analysis
    // with the broken places marked in the text.
    auto *metrePage = new QWidget(m_pages);
    auto *ml = new QVBoxLayout(metrePage);
    ml->setContentsMargins(0, 0, 0, 0);
    auto *metreBar = new QHBoxLayout;
    m_detailed = new QCheckBox(QStringLiteral("详细分析"), metrePage);
    m_detailed->setToolTip(QStringLiteral("按粘对、拗救、韵部等规则逐句分析，标出不合律之处"));
    m_scheme = new QComboBox(metrePage);
    m_scheme->addItems({composition::rhymeSchemeName(composition::RhymeScheme::Pingshui),
                        composition::rhymeSchemeName(composition::RhymeScheme::NewRhyme)});
    m_scheme->setCurrentIndex(
        composition::readRhymeScheme(m_ctx.store().systemSettings()) == composition::RhymeScheme::NewRhyme ? 1 : 0);
    metreBar->addWidget(m_detailed);
    metreBar->addWidget(new QLabel(QStringLiteral("韵书"), metrePage));
    metreBar->addWidget(m_scheme);
    metreBar->addStretch(1);
    ml->addLayout(metreBar);
    auto *metreSplit = new QSplitter(Qt::Vertical, metrePage);
    m_metre = new QPlainTextEdit(metreSplit);
    m_metre->setObjectName(QStringLiteral("edtyl"));
    m_metre->setReadOnly(true);
    m_analysis = new QTextEdit(metreSplit);
    m_analysis->setReadOnly(true);
    m_analysis->setVisible(false);
    metreSplit->addWidget(m_metre);
    metreSplit->addWidget(m_analysis);
    ml->addWidget(metreSplit, 1);
    m_pages->addTab(metrePage, store::fields::pattern);
    connect(m_detailed, &QCheckBox::toggled, this, [this] { refreshPage(MetrePage); });
    connect(m_scheme, &QComboBox::currentIndexChanged, this, [this](int i) {
        writeRhymeScheme(m_ctx.store().systemSettings(),
                         i == 1 ? composition::RhymeScheme::NewRhyme : composition::RhymeScheme::Pingshui);
        refreshPage(MetrePage);
    });
    // A page shown again is read afresh, unless a box on it holds text whose
    // write was refused: that text stays to be written.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        const QList<QWidget *> boxes = page == ContentPage
                                           ? QList<QWidget *>{m_title, m_author, m_era, m_genre, m_category, m_content}
                                           : QList<QWidget *>{m_pages->widget(page)};
        if (!m_editBox || !m_editBox->isChecked() || std::none_of(boxes.begin(), boxes.end(), isTypedInto))
            refreshPage(page);
    });
    rl->addWidget(m_pages, 1);

    auto *side = new QHBoxLayout;
    const QStringList sideCaptions{QStringLiteral("录入作者信息"), QStringLiteral("录入我的感想"),
                                   QStringLiteral("单页显示"), QStringLiteral("录入诗词注释")};
    for (int i = 0; i < sideCaptions.size(); ++i) {
        auto *b = new QPushButton(sideCaptions[i], right);
        b->setObjectName(QStringLiteral("side%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { runSide(i); });
        side->addWidget(b);
    }
    rl->addLayout(side);
    split->addWidget(m_grid);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({330, 770});
    lay->addWidget(split, 1);

    // Quick search, order and the three check boxes.
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("搜索内容"), this));
    m_quick = new QLineEdit(this);
    m_quick->setObjectName(QStringLiteral("quickSearch"));
    m_quick->setToolTip(kQuickSearchTip);
    m_quick->setMaximumWidth(200);
    m_quick->installEventFilter(this);
    connect(m_quick, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (store::text::width(t) > 32)
            m_quick->setText(store::text::cutToWidth(t, 32));
    });
    connect(m_quick, &QLineEdit::returnPressed, this, &BrowserWindow::runQuickSearch);
    bar->addWidget(m_quick);
    m_quickField = new QComboBox(this);
    m_quickField->setObjectName(QStringLiteral("quickField"));
    m_quickField->addItems(search::quickSearchEntries());
    bar->addWidget(m_quickField);
    m_filterOpt = new QRadioButton(QStringLiteral("筛选"), this);
    m_locateOpt = new QRadioButton(QStringLiteral("定位"), this);
    m_filterOpt->setChecked(true);
    bar->addWidget(m_filterOpt);
    bar->addWidget(m_locateOpt);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("结果排序"), this));
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("sort"));
    m_sort->addItem(search::kSortPrompt);
    m_sort->addItems(search::sortEntries());
    connect(m_sort, &QComboBox::activated, this, [this](int i) {
        m_session.sortBy(m_sort->itemText(i));
        reloadAll();
    });
    bar->addWidget(m_sort);
    bar->addSpacing(12);
    m_countBox = new QCheckBox(QStringLiteral("统计条数"), this);
    connect(m_countBox, &QCheckBox::toggled, this, [this](bool on) {
        m_session.setCounting(on);
        showCurrent();
    });
    m_deletedBox = new QCheckBox(QStringLiteral("已删记录可见"), this);
    m_deletedBox->setToolTip(QStringLiteral("点击题目前的小格使变黑表示做了删除标记"));
    m_deletedBox->setChecked(m_ctx.store().settings().showDeleted());
    connect(m_deletedBox, &QCheckBox::toggled, this, [this](bool on) {
        m_session.setShowDeleted(on);
        reloadAll();
    });
    m_editBox = new QCheckBox(QStringLiteral("记录可修改"), this);
    connect(m_editBox, &QCheckBox::toggled, this, &BrowserWindow::setEditable);
    bar->addWidget(m_countBox);
    bar->addWidget(m_deletedBox);
    bar->addWidget(m_editBox);
    bar->addStretch();
    lay->addLayout(bar);
}

void BrowserWindow::buildToolbar()
{
    framework::SimpleToolbar *bar = simpleToolbar();
    m_toolbar = bar;
    m_toolbar->setObjectName(QStringLiteral("mytoolbar1"));
    connect(bar->previewButton, &QToolButton::clicked, this, &BrowserWindow::printBrowser);
    const auto add = [this, bar](const QString &caption, const QString &tip, QStyle::StandardPixmap icon, auto slot) {
        QToolButton *b = bar->addButton(caption, tip, style()->standardIcon(icon));
        b->setObjectName(caption);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    m_toolbar->addSeparator();
    add(QStringLiteral("设条件"), QStringLiteral("为筛选或定位记录设定条件"), QStyle::SP_FileDialogContentsView,
        &BrowserWindow::searchWithCondition);
    add(QStringLiteral("存条件"), QStringLiteral("保存当前的条件，下次不必再设条件了"), QStyle::SP_DialogSaveButton,
        &BrowserWindow::saveCondition);
    m_condList = new QComboBox(m_toolbar);
    m_condList->setObjectName(QStringLiteral("条件列表"));
    m_condList->setPlaceholderText(QStringLiteral("条件列表"));
    m_condList->setMinimumWidth(130);
    connect(m_condList, &QComboBox::activated, this, &BrowserWindow::chooseCondition);
    m_toolbar->addWidget(m_condList);
    add(QStringLiteral("删条件"), QStringLiteral("删除已存的条件"), QStyle::SP_TrashIcon,
        &BrowserWindow::deleteCondition);
    m_toolbar->addSeparator();
    add(QStringLiteral("存书签"), QStringLiteral("保存当前书签"), QStyle::SP_DialogApplyButton,
        &BrowserWindow::storeBookmark);
    m_bookList = new QComboBox(m_toolbar);
    m_bookList->setObjectName(QStringLiteral("书签列表"));
    m_bookList->setPlaceholderText(QStringLiteral("书签列表"));
    m_bookList->setToolTip(QStringLiteral("当前条件下已储存的书签一览"));
    m_bookList->setMinimumWidth(150);
    connect(m_bookList, &QComboBox::activated, this, &BrowserWindow::chooseBookmark);
    m_toolbar->addWidget(m_bookList);
    add(QStringLiteral("删书签"), QStringLiteral("删除一条书签"), QStyle::SP_DialogDiscardButton,
        &BrowserWindow::deleteBookmark);
    m_toolbar->addSeparator();
    m_autoButton =
        add(QStringLiteral("自动"), QStringLiteral("变兰时开启自动翻页功能，变灰时关闭。延时秒数请在“系统设定”中设定"),
            QStyle::SP_MediaPlay, &BrowserWindow::toggleAutomatic);
    add(QStringLiteral("统计"), QStringLiteral("统计当前诗词的字数，每字次数及频率等"), QStyle::SP_FileDialogInfoView,
        [this] { framework::runHook(framework::formHooks().characterFrequency, m_ctx, this); });
    add(QStringLiteral("收藏"), QStringLiteral("将当前诗词保存到个人收藏里，可到“查询-->个人精典收藏”里欣赏"),
        QStyle::SP_DirHomeIcon, [this] { addFavourite(m_ctx); });
}

QWidget *BrowserWindow::buildContentPage()
{
    auto *page = new QWidget(this);
    auto *g = new QGridLayout(page);
    m_title = new QLineEdit(page);
    m_title->setObjectName(store::fields::title);
    m_author = new QLineEdit(page);
    m_author->setObjectName(store::fields::author);
    m_era = new QComboBox(page);
    m_era->setObjectName(store::fields::era);
    m_era->addItems(search::eraList());
    m_genre = new QComboBox(page);
    m_genre->setObjectName(store::fields::genre);
    m_genre->addItems(listValues(m_ctx.store(), QStringLiteral("poemtc"), store::fields::genre));
    m_category = new QComboBox(page);
    m_category->setObjectName(store::fields::category);
    m_category->addItems(listValues(m_ctx.store(), QStringLiteral("poemlb"), store::fields::category));
    for (QComboBox *c : {m_era, m_genre, m_category}) {
        c->setEditable(true);
        connect(c, &QComboBox::activated, this, [this, c](int) {
            c->lineEdit()->setModified(true);
            writeBox(c);
        });
        // A value typed into the box is written when the box is left (Tab,
        // a click elsewhere, Enter), not only when a list entry is chosen.
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c] { writeBox(c); });
    }
    g->addWidget(new QLabel(store::fields::title, page), 0, 0);
    g->addWidget(m_title, 0, 1, 1, 3);
    g->addWidget(new QLabel(store::fields::author, page), 0, 4);
    g->addWidget(m_author, 0, 5);
    g->addWidget(new QLabel(store::fields::era, page), 1, 0);
    g->addWidget(m_era, 1, 1);
    g->addWidget(new QLabel(store::fields::genre, page), 1, 2);
    g->addWidget(m_genre, 1, 3);
    g->addWidget(new QLabel(store::fields::category, page), 1, 4);
    g->addWidget(m_category, 1, 5);
    m_content = new QTextEdit(page);
    m_content->setObjectName(store::fields::content);
    m_content->setAcceptRichText(false);
    // The highlight term stays visible while the box has no focus.
    QPalette pal = m_content->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    m_content->setPalette(pal);
    m_content->installEventFilter(this);
    connect(m_content, &QTextEdit::cursorPositionChanged, this, &BrowserWindow::refreshPinyin);
    connect(m_content, &QTextEdit::selectionChanged, this, &BrowserWindow::refreshPinyin);
    g->addWidget(m_content, 2, 0, 1, 6);
    g->setRowStretch(2, 1);
    // The pinyin of the whole poem, line by line, under the text.
    m_poemPinyin = new QTextEdit(page);
    m_poemPinyin->setObjectName(QStringLiteral("poemPinyin"));
    m_poemPinyin->setReadOnly(true);
    m_poemPinyin->setMaximumHeight(120);
    m_poemPinyin->setVisible(false);
    g->addWidget(m_poemPinyin, 3, 0, 1, 6);

    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(store::fields::number, page));
    m_number = new QSpinBox(page);
    m_number->setObjectName(QStringLiteral("number"));
    m_number->setToolTip(QStringLiteral("跳到第....首"));
    m_number->setKeyboardTracking(false);
    connect(m_number, &QSpinBox::valueChanged, this, &BrowserWindow::numberChanged);
    line->addWidget(m_number);
    line->addSpacing(8);
    line->addWidget(new QLabel(QStringLiteral("拼音"), page));
    m_pinyin = new QLineEdit(page);
    m_pinyin->setObjectName(QStringLiteral("pinyin"));
    m_pinyin->setReadOnly(true);
    line->addWidget(m_pinyin, 1);
    auto *note = new QPushButton(QStringLiteral("注"), page);
    note->setAutoDefault(false);
    note->setMaximumWidth(36);
    connect(note, &QPushButton::clicked, this, [this] { openPinyinNote(m_ctx, this, m_pinyinChar); });
    line->addWidget(note);
    const QList<std::pair<QString, void (recordings::BrowserSound::*)()>> soundButtons = {
        {QStringLiteral("朗读"), &recordings::BrowserSound::readAloud},
        {QStringLiteral("配音"), &recordings::BrowserSound::attachRecording},
        {QStringLiteral("录音"), &recordings::BrowserSound::record}};
    for (const auto &[caption, action] : soundButtons) {
        auto *b = new QPushButton(caption, page);
        b->setObjectName(caption);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, action] { (m_sound.get()->*action)(); });
        line->addWidget(b);
    }
    g->addLayout(line, 4, 0, 1, 6);
    g->addLayout(buildReadingBar(page), 5, 0, 1, 6);
    connect(m_title, &QLineEdit::editingFinished, this, [this] { writeBox(m_title); });
    connect(m_author, &QLineEdit::editingFinished, this, [this] { writeBox(m_author); });
    return page;
}

QHBoxLayout *BrowserWindow::buildReadingBar(QWidget *page)
{
    auto *bar = new QHBoxLayout;
    store::SystemSettings &settings = m_ctx.store().systemSettings();
    m_traditionalBox = new QCheckBox(QStringLiteral("繁體"), page);
    m_traditionalBox->setObjectName(QStringLiteral("traditional"));
    m_traditionalBox->setToolTip(
        QStringLiteral("以繁体字显示：出处原为繁体的显示原文，其余由简体转换（繁体显示时不能编辑）"));
    m_traditionalBox->setChecked(store::traditionalChosen(settings));
    m_scriptNote = new QLabel(page);
    m_scriptNote->setObjectName(QStringLiteral("scriptNote"));
    m_pinyinLineBox = new QCheckBox(QStringLiteral("全诗拼音"), page);
    m_pinyinLineBox->setObjectName(QStringLiteral("pinyinLine"));
    m_pinyinLineBox->setToolTip(QStringLiteral("在诗文下显示全诗拼音，多音字按所在词语取音"));
    m_pinyinLineBox->setChecked(store::pinyinLineChosen(settings));
    m_randomButton = new QPushButton(QStringLiteral("随机一首"), page);
    m_randomButton->setObjectName(QStringLiteral("randomPoem"));
    m_randomButton->setToolTip(QStringLiteral("从当前记录中随机选一首"));
    m_randomButton->setAutoDefault(false);
    m_dayButton = new QPushButton(QStringLiteral("今日一首"), page);
    m_dayButton->setObjectName(QStringLiteral("poemOfTheDay"));
    m_dayButton->setToolTip(QStringLiteral("今天的一首诗词：同一天总是同一首，第二天换一首"));
    m_dayButton->setAutoDefault(false);
    m_dayNote = new QLabel(page);
    m_dayNote->setObjectName(QStringLiteral("dayNote"));
    bar->addWidget(m_traditionalBox);
    bar->addWidget(m_scriptNote);
    bar->addSpacing(12);
    bar->addWidget(m_pinyinLineBox);
    bar->addStretch(1);
    bar->addWidget(m_dayNote);
    bar->addWidget(m_dayButton);
    bar->addWidget(m_randomButton);
    connect(m_traditionalBox, &QCheckBox::toggled, this, [this](bool on) {
        store::setTraditionalChosen(m_ctx.store().systemSettings(), on);
        setEditable(m_editBox->isChecked());
        refreshPage(ContentPage);
    });
    connect(m_pinyinLineBox, &QCheckBox::toggled, this, [this](bool on) {
        store::setPinyinLineChosen(m_ctx.store().systemSettings(), on);
        refreshPage(ContentPage);
    });
    connect(m_randomButton, &QPushButton::clicked, this, &BrowserWindow::showRandomPoem);
    connect(m_dayButton, &QPushButton::clicked, this, &BrowserWindow::showPoemOfTheDay);
    return bar;
}

void BrowserWindow::showRandomPoem()
{
    store::WorkArea &poem = m_ctx.store().poem();
    const qint64 recno = store::randomRecord(poem);
    if (recno == 0) {
        m_ctx.prompt().info(QStringLiteral("当前没有可选的诗词。"));
        return;
    }
    if (poem.goTo(recno))
        showCurrent();
    m_dayNote->clear();
}

void BrowserWindow::showPoemOfTheDay()
{
    store::WorkArea &poem = m_ctx.store().poem();
    const qint64 recno = store::poemOfTheDay(m_ctx.store());
    if (recno == 0)
        return;
    // The poem of the day may lie outside the record set in force: then
    // every poem is shown again, so that it stands in the grid.
    if (poem.positionOf(recno) < 0) {
        poem.clearFilter();
        m_session.afterConditionChanged();
        reloadAll();
    }
    if (poem.goTo(recno))
        showCurrent();
    m_dayNote->setText(QStringLiteral("今日一首（%1）").arg(QDate::currentDate().toString(QStringLiteral("M月d日"))));
}

QWidget *BrowserWindow::buildAuthorPage()
{
    auto *page = new QWidget(this);
    auto *l = new QVBoxLayout(page);
    l->addWidget(new QLabel(store::fields::profile, page));
    m_profile = new QTextEdit(page);
    m_profile->setReadOnly(true);
    l->addWidget(m_profile, 1);
    l->addWidget(new QLabel(store::fields::commentary, page));
    m_comment = new QTextEdit(page);
    m_comment->setReadOnly(true);
    l->addWidget(m_comment, 1);
    auto *works = new QPushButton(QStringLiteral("该作者作品一览"), page);
    works->setObjectName(QStringLiteral("authorWorks"));
    works->setAutoDefault(false);
    connect(works, &QPushButton::clicked, this, [this] {
        m_session.authorWorks();
        m_pages->setCurrentIndex(ContentPage);
        reloadAll();
    });
    l->addWidget(works);
    return page;
}

QTextEdit *BrowserWindow::memoPage(const QString &name)
{
    auto *e = new QTextEdit(this);
    e->setObjectName(name);
    e->setAcceptRichText(false);
    e->installEventFilter(this);
    return e;
}

void BrowserWindow::applyFontAndColour()
{
    const store::SystemSettingsValues &xt = m_ctx.store().systemSettings().values();
    const QStringList parts = xt.font.split(QLatin1Char(','));
    QFont font = QApplication::font();
    if (!parts.value(0).trimmed().isEmpty())
        font.setFamilies(
            {parts.value(0).trimmed(), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    const int size = parts.value(1).trimmed().toInt();
    if (size > 0)
        font.setPointSize(size);
    const QString style = parts.value(2).toUpper();
    font.setBold(style.contains(QLatin1Char('B')));
    font.setItalic(style.contains(QLatin1Char('I')));
    const qint64 n = xt.colour;
    const QColor colour(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
    for (QWidget *w : m_pages->findChildren<QWidget *>()) {
        if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QTextEdit *>(w) && !qobject_cast<QPlainTextEdit *>(w) &&
            !qobject_cast<QComboBox *>(w) && !qobject_cast<QSpinBox *>(w))
            continue;
        w->setFont(font);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Text, colour);
        w->setPalette(pal);
    }
    // The marks line up under the characters only in a font that gives them
    // the width of a character: the monospaced CJK face first.
    QFont marks = font;
    marks.setFamilies(QStringList{QStringLiteral("Noto Sans Mono CJK SC")} + font.families());
    m_metre->setFont(marks);
}

void BrowserWindow::installKeys()
{
    const auto key = [this](QKeyCombination k, auto fn) {
        auto *s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, fn);
    };
    key(Qt::CTRL | Qt::Key_PageDown, &BrowserWindow::goNext);
    key(Qt::CTRL | Qt::Key_PageUp, &BrowserWindow::goPrior);
    key(Qt::CTRL | Qt::Key_Home, &BrowserWindow::goFirst);
    key(Qt::CTRL | Qt::Key_End, &BrowserWindow::goLast);
    key(Qt::CTRL | Qt::Key_S, [this] { addFavourite(m_ctx); });
}

// ---------------------------------------------------------------- showing

void BrowserWindow::reloadAll()
{
    m_loading = true;
    m_model->reload();
    m_loading = false;
    showCurrent();
}

void BrowserWindow::showCurrent()
{
    store::WorkArea &poem = m_ctx.store().poem();
    m_loading = true;
    setWindowTitle(m_session.caption());
    showCurrentRow();
    if (!poem.eof())
        m_number->setValue(int(poem.number(store::fields::number)));
    refreshPage(ContentPage);
    if (m_pages->currentIndex() != ContentPage)
        refreshPage(m_pages->currentIndex());
    m_loading = false;
}

void BrowserWindow::refreshPage(int page)
{
    store::WorkArea &poem = m_ctx.store().poem();
    const bool was = m_loading;
    m_loading = true;
    switch (page) {
    case ContentPage: {
        m_era->setCurrentText(poem.text(store::fields::era));
        m_genre->setCurrentText(poem.text(store::fields::genre));
        m_category->setCurrentText(poem.text(store::fields::category));
        const QString simplified = poem.text(store::fields::content);
        QString content = simplified;
        const store::sourcetext::Text stored{poem.text(store::fields::title), poem.text(store::fields::author),
                                             simplified};
        store::sourcetext::Text shown = stored;
        if (m_traditionalBox->isChecked() && !poem.eof()) {
            const store::sourcetext::Traditional t =
                store::sourcetext::traditional(m_ctx.store().db(), poem.recno(), stored);
            shown = t.text;
            content = shown.content;
            m_scriptNote->setText(store::sourcetext::noteFor(t.fromSource));
        } else {
            m_scriptNote->setText(m_traditionalBox->isChecked() ? QString() : QStringLiteral("简体"));
        }
        m_title->setText(shown.title);
        m_author->setText(shown.author);
        m_content->setPlainText(content);
        m_poemPinyin->setVisible(m_pinyinLineBox->isChecked());
        if (m_pinyinLineBox->isChecked())
            m_poemPinyin->setPlainText(
                store::poempinyin::poemPinyin(m_ctx.store(), simplified).join(QLatin1Char('\n')));
        m_content->document()->setModified(false);
        const QString term = m_session.highlight();
        const int at = term.isEmpty() ? -1 : content.indexOf(term);
        if (at >= 0) {
            QTextCursor c(m_content->document());
            c.setPosition(at);
            c.setPosition(at + int(term.size()), QTextCursor::KeepAnchor);
            m_content->setTextCursor(c);
            m_content->ensureCursorVisible();
        }
        refreshPinyin();
        break;
    }
    case AuthorPage: {
        store::WorkArea &poet = m_ctx.store().area(QStringLiteral("poet"));
        const qint64 no = poem.eof() ? 0 : poem.number(store::fields::authorNumber);
        const bool found = no != 0 && poet.seekExact({no}, store::fields::authorNumber);
        m_profile->setPlainText(found ? poet.text(store::fields::profile) : QString());
        m_comment->setPlainText(found ? poet.text(store::fields::commentary) : QString());
        break;
    }
    case NotesPage:
        m_notes->setPlainText(poem.text(store::fields::notes));
        m_notes->document()->setModified(false);
        break;
    case ImpressionsPage:
        m_impressions->setPlainText(poem.text(store::fields::impressions));
        m_impressions->document()->setModified(false);
        break;
    case SourcePage:
        m_source->setPlainText(poem.text(store::fields::source));
        m_source->document()->setModified(false);
        break;
    case MetrePage: {
        const composition::RhymeScheme scheme =
            m_scheme->currentIndex() == 1 ? composition::RhymeScheme::NewRhyme : composition::RhymeScheme::Pingshui;
        const QString content = poem.eof() ? QString() : poem.text(store::fields::content);
        m_metre->setPlainText(poem.eof()
                                  ? QString()
                                  : composition::toneMarkPageIn(m_ctx.store(), scheme, m_ctx.state().signedInMember,
                                                                content, poem.text(store::fields::genre)));
        m_analysis->setVisible(m_detailed->isChecked());
        if (m_detailed->isChecked())
            m_analysis->setHtml(poem.eof()
                                    ? QString()
                                    : analysisHtml(content,
                                                   analysePoem(m_ctx.store(), content, poem.text(store::fields::genre),
                                                               poem.text(store::fields::title), scheme),
                                                   scheme));
        break;
    }
    default:
        break;
    }
    m_loading = was;
}

void BrowserWindow::refreshPinyin()
{
    const QTextCursor c = m_content->textCursor();
    m_pinyinChar =
        pinyin::characterAtCaret(m_content->toPlainText(), c.position(), c.selectionStart(), c.selectionEnd());
    m_pinyin->setText(pinyin::pinyinLine(m_ctx.store(), m_pinyinChar));
}

// --------------------------------------------------------------- movement

void BrowserWindow::gridRowChanged(int row)
{
    if (m_loading || row < 0)
        return;
    if (!leaveFocusedBox()) {
        showCurrentRow();  // the typed text was not written: the poem stays
        return;
    }
    const qint64 recno = m_model->recnoAt(row);
    store::WorkArea &poem = m_ctx.store().poem();
    if (recno != 0 && recno != poem.recno() && !poem.goTo(recno) && poem.failed())
        m_ctx.prompt().warning(poem.errorMessage());
    showCurrent();
}

void BrowserWindow::gridClicked(const QModelIndex &index)
{
    if (index.column() != PoemGridModel::MarkColumn || !leaveFocusedBox())
        return;
    m_session.toggleMark(m_model->recnoAt(index.row()));
    reloadAll();
}

void BrowserWindow::numberChanged(int value)
{
    if (m_loading)
        return;
    if (!leaveFocusedBox()) {
        store::WorkArea &poem = m_ctx.store().poem();
        m_loading = true;
        if (!poem.eof())
            m_number->setValue(int(poem.number(store::fields::number)));
        m_loading = false;
        return;
    }
    m_session.jumpToNumber(value);
    showCurrent();
}

void BrowserWindow::goFirst()
{
    if (!leaveFocusedBox())
        return;
    m_ctx.store().poem().goFirst();
    showCurrent();
}

void BrowserWindow::goPrior()
{
    if (!leaveFocusedBox())
        return;
    m_ctx.store().poem().prior();
    showCurrent();
}

void BrowserWindow::goNext()
{
    if (!leaveFocusedBox())
        return;
    store::WorkArea &poem = m_ctx.store().poem();
    if (!poem.eof())
        poem.next();
    showCurrent();
}

void BrowserWindow::goLast()
{
    if (!leaveFocusedBox())
        return;
    m_ctx.store().poem().goLast();
    showCurrent();
}

void BrowserWindow::timerTick()
{
    // The pages do not turn away from text being typed in.
    if (hasUnwrittenEdits())
        return;
    if (m_session.autoTick())
        showCurrent();
}

void BrowserWindow::toggleAutomatic()
{
    if (m_timer.isActive()) {
        m_timer.stop();
    } else {
        m_timer.start(m_session.turnDelaySeconds() * 1000);
    }
    updateAutoIcon();
}

void BrowserWindow::updateAutoIcon()
{
    if (m_autoButton)
        m_autoButton->setIcon(dotIcon(m_timer.isActive() ? QColor(30, 100, 220) : QColor(150, 150, 150)));
}

// ----------------------------------------------------------- quick search

void BrowserWindow::runQuickSearch()
{
    if (!leaveFocusedBox())
        return;
    store::WorkArea &poem = m_ctx.store().poem();
    const QString before = poem.filter();
    m_session.quickSearch(m_quick->text(), m_quickField->currentText(), m_locateOpt->isChecked());
    if (poem.filter() != before)
        reloadAll();
    else
        showCurrent();
}

bool BrowserWindow::eventFilter(QObject *o, QEvent *e)
{
    // The browser's keys move between poems also from inside a text box,
    // which would otherwise take Ctrl+Home and Ctrl+End for its caret.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const int key = k->key();
        if (k->modifiers() == Qt::ControlModifier &&
            (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End)) {
            e->ignore();
            return true;
        }
    }
    if (o == m_quick && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Tab)
        runQuickSearch();
    if (e->type() == QEvent::FocusOut && m_editBox && m_editBox->isChecked())
        for (QTextEdit *box : {m_content, m_notes, m_impressions, m_source})
            if (o == box)
                writeBox(box);
    return framework::RecordForm::eventFilter(o, e);
}

void BrowserWindow::setEditable(bool on)
{
    // The text shown in 繁體 is not the stored one: it is read only.
    on = on && !(m_traditionalBox && m_traditionalBox->isChecked());
    for (QLineEdit *l : {m_title, m_author})
        l->setReadOnly(!on);
    for (QComboBox *c : {m_era, m_genre, m_category})
        c->lineEdit()->setReadOnly(!on);
    for (QTextEdit *t : {m_content, m_notes, m_impressions, m_source}) {
        t->setReadOnly(!on);
        if (!on)
            t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
}

bool BrowserWindow::writeField(const QString &field, const QString &value)
{
    if (m_loading || !m_editBox->isChecked() || m_traditionalBox->isChecked())
        return true;
    store::WorkArea &poem = m_ctx.store().poem();
    if (poem.eof())
        return true;
    QString error;
    if (!poem.replace(field, value, &error)) {
        m_ctx.prompt().warning(error);
        // The click that left the box moves nowhere after this refusal.
        m_refusedNow = true;
        QTimer::singleShot(0, this, [this] { m_refusedNow = false; });
        return false;
    }
    if (field == store::fields::title || field == store::fields::author)
        reloadAll();
    return true;
}

bool BrowserWindow::writeBox(QWidget *box)
{
    if (m_loading || !m_editBox->isChecked() || !isTypedInto(box))
        return true;
    if (m_refusedNow)
        return false;  // refused within this same event already, and said so
    QString value;
    if (auto *l = qobject_cast<QLineEdit *>(box))
        value = l->text();
    else if (auto *c = qobject_cast<QComboBox *>(box))
        value = c->currentText();
    else if (auto *t = qobject_cast<QTextEdit *>(box))
        value = t->toPlainText();
    // The mark goes once the text is stored; a refused write keeps it, so
    // that the text is written at the next try and no move drops it.
    if (!writeField(box->objectName(), value))
        return false;
    clearTyped(box);
    return true;
}

bool BrowserWindow::hasUnwrittenEdits() const
{
    if (!m_editBox || !m_editBox->isChecked())
        return false;
    for (const QWidget *box : std::initializer_list<const QWidget *>{m_content, m_notes, m_impressions, m_source, m_era,
                                                                     m_genre, m_category, m_title, m_author})
        if (isTypedInto(box))
            return true;
    return false;
}

bool BrowserWindow::leaveFocusedBox()
{
    if (m_refusedNow)
        return false;  // refused just now, and said so
    // The text boxes first: a written title or author reloads the grid.
    for (QWidget *box : std::initializer_list<QWidget *>{m_content, m_notes, m_impressions, m_source, m_era, m_genre,
                                                         m_category, m_title, m_author})
        if (!writeBox(box))
            return false;
    return true;
}

// ------------------------------------------------ conditions and bookmarks

void BrowserWindow::searchWithCondition()
{
    if (!leaveFocusedBox())
        return;
    auto *dlg = new search::SearchDialog(m_ctx, m_ctx.store().poem(), this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    connect(dlg, &QDialog::finished, this, [this, dlg](int) {
        m_session.afterConditionChanged(dlg->located());
        reloadAll();
    });
    m_ctx.runner().run(dlg);
}

void BrowserWindow::saveCondition()
{
    auto *dlg = new search::SaveConditionDialog(m_session, m_session.condition(), this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    connect(dlg, &QDialog::finished, this, [this](int) { fillConditionList(); });
    m_ctx.runner().run(dlg);
}

void BrowserWindow::fillConditionList()
{
    const QString shown = m_condList->currentIndex() >= 0 ? m_condList->currentText() : QString();
    m_condList->clear();
    m_condList->addItems(m_session.conditionList());
    m_condList->setCurrentIndex(shown.isEmpty() ? -1 : m_condList->findText(shown));
}

void BrowserWindow::fillBookmarkList()
{
    m_bookList->clear();
    m_bookList->addItems(m_session.bookmarkList());
    m_bookList->setCurrentIndex(-1);
}

void BrowserWindow::chooseCondition(int index)
{
    if (QApplication::mouseButtons() != Qt::NoButton || index < 0 || !leaveFocusedBox())
        return;
    m_session.chooseCondition(m_condList->itemText(index));
    fillBookmarkList();
    reloadAll();
}

void BrowserWindow::deleteCondition()
{
    m_session.deleteCondition();
    fillConditionList();
}

void BrowserWindow::showCurrentRow()
{
    const bool was = m_loading;
    m_loading = true;
    const int row = m_model->rowOf(m_ctx.store().poem().recno(), m_grid->currentIndex().row());
    if (row >= 0) {
        const QModelIndex idx = m_model->index(row, PoemGridModel::TitleColumn);
        m_grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Scrolling to the mark cell keeps the grid's left edge in view.
        m_grid->scrollTo(m_model->index(row, PoemGridModel::MarkColumn));
    } else {
        m_grid->selectionModel()->clearSelection();
        m_grid->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_loading = was;
}

void BrowserWindow::storeBookmark()
{
    m_session.storeBookmark(m_condList->currentIndex() >= 0 ? m_condList->currentText() : QString());
    fillBookmarkList();
}

void BrowserWindow::chooseBookmark(int index)
{
    if (QApplication::mouseButtons() != Qt::NoButton || index < 0 || !leaveFocusedBox())
        return;
    m_session.chooseBookmark(m_bookList->itemText(index));
    showCurrent();
}

void BrowserWindow::deleteBookmark()
{
    if (!leaveFocusedBox())
        return;
    m_session.deleteBookmark(m_bookList->currentIndex() >= 0 ? m_bookList->currentText() : QString(),
                             m_condList->currentIndex() >= 0 ? m_condList->currentText() : QString());
    fillBookmarkList();
    showCurrent();
}

void BrowserWindow::findNext()
{
    if (!leaveFocusedBox())
        return;
    m_session.findNext();
    showCurrent();
}

void BrowserWindow::extractVerses()
{
    if (!leaveFocusedBox())
        return;
    extractVersesToFile(m_ctx.store(), m_ctx.prompt());
    showCurrent();
}

// ---------------------------------------------------------- side dialogs

void BrowserWindow::runSide(int which)
{
    if (!leaveFocusedBox())
        return;
    store::WorkArea &poem = m_ctx.store().poem();
    switch (which) {
    case 0: {
        const QString before = poem.filter();
        const bool changed = openAuthorProfile(m_ctx, this);
        poem.refresh();
        if (changed || poem.filter() != before) {
            m_session.afterConditionChanged();
            reloadAll();
        } else {
            refreshPage(AuthorPage);
        }
        break;
    }
    case 1:
        openImpressions(m_ctx, this);
        poem.refresh();
        refreshPage(ImpressionsPage);
        break;
    case 2:
        m_toolbar->hide();
        openSinglePage(m_ctx, this);
        m_toolbar->show();
        showCurrent();
        break;
    case 3:
        openNotes(m_ctx, this);
        poem.refresh();
        refreshPage(NotesPage);
        break;
    }
}

// ------------------------------------------------------ printing and menu

void BrowserWindow::printBrowser()
{
    const bool full = m_ctx.prompt().ask(QStringLiteral("打印正文请按“Y”，打印目录请按“N”"));
    printLayout = full ? QStringLiteral("reports\\poemmain") : QStringLiteral("reports\\poemml");
    print();
}

void BrowserWindow::buildContextMenu(framework::RightMenu &menu)
{
    framework::RecordForm::buildContextMenu(menu);
    framework::commonRightMenuExtension(menu);
    menu.separator(16);
    menu.define(17, QStringLiteral("提取诗句"), QStringLiteral("将符合当前条件的所有诗词引出到文本文件中"),
                QStringLiteral("ycsj"));
}

void BrowserWindow::runContextAction(const QString &action)
{
    if (action == QStringLiteral("ycsj"))
        extractVerses();
    else if (action == framework::rightaction::kLocateNext)
        findNext();
    else if (action == framework::rightaction::kSearch)
        searchWithCondition();
    else
        framework::RecordForm::runContextAction(action);
}

bool BrowserWindow::queryUnload()
{
    if (!m_closed) {
        m_closed = true;
        m_timer.stop();
        m_session.close();
    }
    return true;
}

void BrowserWindow::exitBrowser() { close(); }

}  // namespace qinvera::browser

#include "recordings/readingswindow.h"
#include "store/fields.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/areagrid.h"
#include "framework/gridcolumns.h"
#include "framework/gridsync.h"
#include "framework/recordtoolbar.h"
#include "framework/soundplayer.h"
#include "recordings/readings.h"
#include "shell/background.h"
#include "shell/context.h"
#include "store/store.h"

namespace qinvera::recordings {

namespace {
const QString kTable = QStringLiteral("poemsoun");
const QString kEras = QStringLiteral("先秦,秦,汉,三国,南北朝,唐,宋,南宋,北宋,元,明,清,近代,当代");

QComboBox *readOnlyCombo(QWidget *parent, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->addItems(items);
    c->setEditable(true);
    c->lineEdit()->setReadOnly(true);
    c->setEnabled(true);
    return c;
}
}  // namespace

ReadingsWindow::ReadingsWindow(shell::Context &ctx, QWidget *parent)
    : RecordForm(ctx, kTable, ToolbarKind::Record, parent)
{
    setWindowTitle(QStringLiteral("已配音诗词欣赏"));
    resize(860, 560);
    m_backend = makeReadingSoundBackend();
    m_player = std::make_unique<framework::SoundPlayer>(*m_backend, ctx.prompt(), QStringLiteral("poemsounplayer"));
    m_playback = std::make_unique<RecordingPlayback>(*area(), *m_player);

    framework::RecordToolbar *bar = recordToolbar();
    bar->hideButtons({bar->newButton, bar->saveButton, bar->cancelButton, bar->previewButton});

    auto *lay = new QVBoxLayout(body());
    auto *split = new QSplitter(Qt::Horizontal, body());
    m_model = new framework::AreaGrid(*area(), {store::fields::title, store::fields::author},
                                      {store::fields::title, store::fields::author}, false, this);
    m_grid = new QTableView(split);
    m_sync = std::make_unique<framework::GridSync>(*this, m_grid, m_model);
    framework::fitColumnsToContents(m_grid);

    auto *page = new QWidget(split);
    auto *form = new QFormLayout(page);
    auto line = [page] {
        auto *e = new QLineEdit(page);
        e->setReadOnly(true);
        return e;
    };
    m_title = line();
    m_author = line();
    m_number = line();
    m_era = readOnlyCombo(page, kEras.split(QLatin1Char(',')));
    m_genre = readOnlyCombo(page, listValues(ctx.store(), QStringLiteral("poemtc"), store::fields::genre));
    m_category = readOnlyCombo(page, listValues(ctx.store(), QStringLiteral("poemlb"), store::fields::category));
    m_text = new QPlainTextEdit(page);
    m_text->setReadOnly(true);
    form->addRow(QStringLiteral("题目："), m_title);
    form->addRow(QStringLiteral("作者："), m_author);
    form->addRow(QStringLiteral("年代："), m_era);
    form->addRow(QStringLiteral("体裁："), m_genre);
    form->addRow(QStringLiteral("类别："), m_category);
    form->addRow(QStringLiteral("编号："), m_number);
    form->addRow(QStringLiteral("内容："), m_text);
    m_repeat = new QCheckBox(QStringLiteral("反复放同一首"), page);
    form->addRow(QString(), m_repeat);
    split->setStretchFactor(1, 1);
    lay->addWidget(split, 1);

    connect(m_repeat, &QCheckBox::toggled, this, [this](bool on) { m_playback->repeatSame = on; });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ReadingsWindow::rowChosen);
    connect(m_playback.get(), &RecordingPlayback::moved, this, [this] {
        selectCurrent();
        showPoem();
        if (recordToolbar())
            recordToolbar()->refresh();
    });

    // The readings play instead of the background music.
    if (ctx.background)
        ctx.background->stopMusic();
    area()->goFirst();
    selectCurrent();
    showPoem();
    if (!m_player->testDevice())
        ctx.prompt().warning(QStringLiteral("没有找到声音输出设备，配音只能浏览，不能播放"));
    m_playback->currentChanged();
    m_playback->timer().start();
}

ReadingsWindow::~ReadingsWindow()
{
    if (!m_closed)
        done(QDialog::Rejected);
}

void ReadingsWindow::done(int r)
{
    if (!m_closed) {
        m_closed = true;
        m_playback->timer().stop();
        m_player->closeSound();
        if (ctx().background)
            ctx().background->restartMusic();
    }
    RecordForm::done(r);
}

void ReadingsWindow::selectCurrent() { m_sync->selectCurrent(); }

void ReadingsWindow::rowChosen()
{
    if (!m_sync->moveToPickedRow())
        return;
    showPoem();
    m_playback->currentChanged();
}

void ReadingsWindow::refreshView()
{
    // The record toolbar moved the pointer.
    selectCurrent();
    showPoem();
    m_playback->currentChanged();
}

void ReadingsWindow::showPoem()
{
    store::WorkArea &a = *area();
    const PoemFields p = a.eof() ? PoemFields{} : recordedPoem(ctx().store(), a.number(store::fields::number));
    m_title->setText(p.title.trimmed());
    m_author->setText(p.author.trimmed());
    m_number->setText(p.number > 0 ? QString::number(p.number) : QString());
    m_era->setEditText(p.era.trimmed());
    m_genre->setEditText(p.genre.trimmed());
    m_category->setEditText(p.category.trimmed());
    m_text->setPlainText(p.text);
}

QString ReadingsWindow::shown(const QString &field) const
{
    if (field == store::fields::title)
        return m_title->text();
    if (field == store::fields::author)
        return m_author->text();
    if (field == store::fields::number)
        return m_number->text();
    if (field == store::fields::era)
        return m_era->currentText();
    if (field == store::fields::genre)
        return m_genre->currentText();
    if (field == store::fields::category)
        return m_category->currentText();
    if (field == store::fields::content)
        return m_text->toPlainText();
    return QString();
}

void openReadings(shell::Context &ctx)
{
    ReadingsWindow screen(ctx, ctx.mainWindow);
    ctx.runner().run(&screen);
}

}  // namespace qinvera::recordings

#include "exchange/textimportwindow.h"
#include "store/fields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "exchange/exchangescreens.h"
#include "exchange/textimport.h"
#include "framework/waitwindow.h"
#include "shell/context.h"
#include "shell/desktop.h"
#include "store/maintenance.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/writelock.h"

namespace qinvera::exchange {

namespace {

QStringList namesOf(store::Store &s, const QString &table, const QString &field)
{
    QStringList out;
    store::Statement st = s.db().prepare(
        QStringLiteral("SELECT DISTINCT %1 FROM main.%2 WHERE _del = 0 AND %1 <> '' ORDER BY %1").arg(field, table),
        nullptr, false);
    // Choices only: a list that cannot be read offers none rather than part.
    if (st.forEachRow([&] { out << st.text(0); }).failed())
        return {};
    return out;
}

}  // namespace

TextImportWindow::TextImportWindow(shell::Context &ctx, Kind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind)
{
    const bool classical = kind == Kind::Classical;
    setWindowTitle(classical ? QStringLiteral("从文本文件引入古代诗词") : QStringLiteral("从文本文件引入网友诗词"));
    // No close box: the screen ends through 关闭.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *lay = new QVBoxLayout(this);

    auto *fileRow = new QHBoxLayout;
    chooseButton = new QPushButton(QStringLiteral("选择文件"), this);
    fileName = new QLineEdit(this);
    fileName->setMinimumWidth(360);
    viewButton = new QPushButton(QStringLiteral("查看文件"), this);
    fileRow->addWidget(chooseButton);
    fileRow->addWidget(fileName, 1);
    fileRow->addWidget(viewButton);
    lay->addLayout(fileRow);

    lay->addWidget(new QLabel(QStringLiteral("请输入分隔符，除题目分隔符必须外，其余可以为空"), this));
    auto *markers = new QHBoxLayout;
    titleMarker = new QLineEdit(QStringLiteral(">"), this);
    authorMarker = new QLineEdit(classical ? QStringLiteral("ZZ") : QString(), this);
    annotationMarker = new QLineEdit(classical ? QStringLiteral("ZS") : QString(), this);
    const struct {
        const char *label;
        QLineEdit *box;
    } boxes[] = {{"题目", titleMarker}, {"作者", authorMarker}, {"注释", annotationMarker}};
    for (const auto &b : boxes) {
        markers->addWidget(new QLabel(QString::fromUtf8(b.label), this));
        b.box->setMaximumWidth(80);
        markers->addWidget(b.box);
    }
    markers->addStretch(1);
    lay->addLayout(markers);

    lay->addWidget(new QLabel(classical ? QStringLiteral("请选择作者，如在文件中已记录不选")
                                        : QStringLiteral("请选择作者，如在文件中已记录可以不选"),
                              this));
    chosenName = new QComboBox(this);
    chosenName->addItem(QString());
    chosenName->addItems(classical ? namesOf(ctx.store(), QStringLiteral("poet"), store::fields::author)
                                   : namesOf(ctx.store(), QStringLiteral("poemuser"), store::fields::memberName));
    lay->addWidget(chosenName);

    if (classical) {
        lay->addWidget(new QLabel(QStringLiteral("同题同作者作品处理方式(默认“不替换”)"), this));
        auto *opts = new QHBoxLayout;
        replaceContent = new QCheckBox(QStringLiteral("替换内容"), this);
        replaceAnnotation = new QCheckBox(QStringLiteral("替换注释"), this);
        replaceImpressions = new QCheckBox(QStringLiteral("替换感想"), this);
        replaceAll = new QCheckBox(QStringLiteral("替换所有"), this);
        for (QCheckBox *c : {replaceContent, replaceAnnotation, replaceImpressions, replaceAll})
            opts->addWidget(c);
        opts->addStretch(1);
        lay->addLayout(opts);
    } else {
        auto *where = new QHBoxLayout;
        titleBefore = new QRadioButton(QStringLiteral("题目在内容前"), this);
        titleAfter = new QRadioButton(QStringLiteral("题目在内容后"), this);
        titleBefore->setChecked(true);
        auto *group = new QButtonGroup(this);
        group->addButton(titleBefore);
        group->addButton(titleAfter);
        where->addWidget(titleBefore);
        where->addWidget(titleAfter);
        where->addStretch(1);
        lay->addLayout(where);
    }

    auto *buttons = new QHBoxLayout;
    startButton = new QPushButton(QStringLiteral("开始引入"), this);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addStretch(1);
    buttons->addWidget(startButton);
    buttons->addWidget(closeButton);
    lay->addLayout(buttons);

    waitWindow = new framework::WaitWindow(this);

    connect(chooseButton, &QPushButton::clicked, this, &TextImportWindow::chooseFile);
    connect(viewButton, &QPushButton::clicked, this, &TextImportWindow::viewFile);
    connect(startButton, &QPushButton::clicked, this, &TextImportWindow::start);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TextImportWindow::chooseFile()
{
    store::FileRequest r;
    r.title = QStringLiteral("选择文本文件:");
    // Beside the file named, when it is named with its whole path; else the
    // chooser's own start (the last folder used, or the home folder).
    const QFileInfo named(fileName->text().trimmed());
    if (!fileName->text().trimmed().isEmpty() && named.isAbsolute())
        r.directory = named.absolutePath();
    r.filter = QStringLiteral("文本文件 (*.txt);;所有文件 (*)");
    const QString path = m_ctx.prompt().openFile(r);
    if (!path.isEmpty())
        fileName->setText(path);
}

void TextImportWindow::viewFile()
{
    const QString path = fileName->text().trimmed();
    if (!path.isEmpty())
        shell::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void TextImportWindow::start()
{
    // An import is a bulk write: while another program writes to the
    // library (an import or a restore from the command line), it waits.
    store::WriteLock lock;
    if (QString refusal; !lock.acquire(m_ctx.store().homeDir(), &refusal)) {
        m_ctx.prompt().warning(refusal);
        return;
    }
    TextImportOptions o;
    o.fileName = fileName->text().trimmed();
    o.markers = Markers{titleMarker->text(), authorMarker->text(), annotationMarker->text()};
    o.chosenName = chosenName->currentText();
    const bool classical = m_kind == Kind::Classical;
    if (classical) {
        o.duplicates.content = replaceContent->isChecked();
        o.duplicates.annotation = replaceAnnotation->isChecked();
        o.duplicates.impressions = replaceImpressions->isChecked();
        o.duplicates.all = replaceAll->isChecked();
    } else {
        o.titleAfterContent = titleAfter->isChecked();
    }
    bool shown = false;
    o.progress = [&](const ImportProgress &p) {
        if (!shown) {
            waitWindow->progressLine->clear();
            waitWindow->show();
            shown = true;
        }
        waitWindow->setWindowTitle(p.caption);
        waitWindow->progressLine->setText(QString(p.marks, kProgressMark.at(0)));
        waitWindow->progressLine->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    if (classical) {
        startButton->setEnabled(false);
        m_ctx.prompt().transient(store::kProcessingNotice);
    }
    const TextImportResult r = classical ? importClassicalPoems(m_ctx.store(), o) : importMemberPoems(m_ctx.store(), o);
    if (classical)
        m_ctx.prompt().endTransient(store::kProcessingNotice);
    waitWindow->hide();
    startButton->setEnabled(true);
    store::Message report = messageOf(r.notice);
    if (r.stored)
        report.text += QLatin1Char('\n') + r.readIn;  // which encoding the file was read in
    m_ctx.prompt().show(report);
}

void TextImportWindow::closeEvent(QCloseEvent *e)
{
    // The window's own close box does nothing; 关闭 ends the screen.
    e->ignore();
}

void TextImportWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        return;  // Esc does not interrupt
    QDialog::keyPressEvent(e);
}

}  // namespace qinvera::exchange

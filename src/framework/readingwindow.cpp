#include "framework/readingwindow.h"
#include "store/fields.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/intextsearch.h"
#include "shell/context.h"
#include "shell/lifecycle.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/workarea.h"

namespace qinvera::framework {

ReadingWindow::ReadingWindow(shell::Context &ctx, const QString &table, QWidget *parent)
    : RecordForm(ctx, table, ToolbarKind::None, parent)
{
    setObjectName(QStringLiteral("mzdh"));
    setCloseBox(true);
    textBox = new QTextEdit(body());
    textBox->setObjectName(QStringLiteral("Edit1"));
    textBox->setReadOnly(true);
    textBox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    textBox->setAcceptRichText(false);
    searchBox = new QLineEdit(body());
    searchBox->setObjectName(store::fields::memoText);
    searchButton = new QPushButton(QStringLiteral("文内搜索"), body());
    searchButton->setObjectName(QStringLiteral("Command2"));

    auto button = [this](const char *name, const QString &icon, const QString &tip) {
        auto *b = new QToolButton(body());
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    firstButton = button("cmdfirst", QStringLiteral(":/framework/first.svg"), QStringLiteral("第一条记录"));
    priorButton = button("cmdprior", QStringLiteral(":/framework/prior.svg"), QStringLiteral("上一条记录"));
    nextButton = button("cmdnext", QStringLiteral(":/framework/next.svg"), QStringLiteral("下一条记录"));
    lastButton = button("cmdlast", QStringLiteral(":/framework/last.svg"), QStringLiteral("最后一条记录"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(firstButton);
    bar->addWidget(priorButton);
    bar->addWidget(nextButton);
    bar->addWidget(lastButton);
    bar->addStretch(1);
    bar->addWidget(searchBox, 2);
    bar->addWidget(searchButton);
    auto *l = new QVBoxLayout(body());
    l->addWidget(textBox, 1);
    l->addLayout(bar);

    connect(firstButton, &QToolButton::clicked, this, &ReadingWindow::first);
    connect(priorButton, &QToolButton::clicked, this, &ReadingWindow::prior);
    connect(nextButton, &QToolButton::clicked, this, &ReadingWindow::next);
    connect(lastButton, &QToolButton::clicked, this, &ReadingWindow::last);
    connect(searchButton, &QPushButton::clicked, this, &ReadingWindow::search);
    connect(searchBox, &QLineEdit::returnPressed, this, &ReadingWindow::search);

    // The record keys (Ctrl+PgDn, Ctrl+PgUp, Ctrl+Home, Ctrl+End) are taken
    // in eventFilter before the focused box, which would use Ctrl+Home and
    // Ctrl+End itself; they go with the window.

    applySettings();
    refreshView();
}

QFont ReadingWindow::fontOf(const QString &setting, const QFont &fallback)
{
    const QStringList parts = setting.split(u',');
    QFont f = fallback;
    const QString name = parts.value(0).trimmed();
    if (name.isEmpty())
        return f;
    f.setFamilies({name, QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    bool ok = false;
    const int size = parts.value(1).trimmed().toInt(&ok);
    if (ok && size > 0)
        f.setPointSize(size);
    return f;
}

QColor ReadingWindow::colourOf(qint64 number)
{
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

void ReadingWindow::applySettings()
{
    const store::SystemSettingsValues &xt = ctx().store().systemSettings().values();
    textBox->setFont(fontOf(xt.font, textBox->font()));
    QPalette p = textBox->palette();
    p.setColor(QPalette::Text, colourOf(xt.colour));
    p.setColor(QPalette::Base, Qt::transparent);
    textBox->setPalette(p);
    textBox->viewport()->setAutoFillBackground(false);
    textBox->setFrameShape(QFrame::NoFrame);
    // The picture is looked up on the search path, as the background window
    // looks up its own (a bare name is found in graph/ of the home folder).
    const QString picture = xt.wallpaper.trimmed().isEmpty()
                                ? QString()
                                : shell::findOnSearchPath(ctx().store().homeDir(), xt.wallpaper.trimmed());
    if (!picture.isEmpty() && QFileInfo::exists(picture)) {
        QString url = QFileInfo(picture).absoluteFilePath();
        url.replace(u'\\', u'/').replace(u'"', QStringLiteral("\\\""));
        body()->setStyleSheet(QStringLiteral("QWidget#body { border-image: url(\"%1\") 0 0 0 0 stretch stretch; }"
                                             "QTextEdit#Edit1 { background: transparent; }")
                                  .arg(url));
    } else {
        textBox->setStyleSheet(QStringLiteral("QTextEdit#Edit1 { background: transparent; }"));
    }
}

QString ReadingWindow::displayedText() { return area() ? area()->text(store::fields::content) : QString(); }

void ReadingWindow::updateCaption()
{
    // An article's title; the readers of other tables name their own
    // caption (this runs from the constructor too, before theirs is there).
    const QString title = area() && area()->def().field(store::fields::articleTitle)
                              ? area()->text(store::fields::articleTitle).trimmed()
                              : QString();
    setWindowTitle(title.isEmpty() ? QStringLiteral("阅读") : title);
}

void ReadingWindow::refreshView()
{
    const QString text = displayedText();
    if (textBox->toPlainText() != text)
        textBox->setPlainText(text);
    updateCaption();
}

void ReadingWindow::search() { inTextSearch(ctx().prompt(), textBox, searchBox); }

void ReadingWindow::showEvent(QShowEvent *e)
{
    RecordForm::showEvent(e);
    if (!m_maximized) {
        m_maximized = true;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

bool ReadingWindow::eventFilter(QObject *watched, QEvent *e)
{
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->modifiers() == Qt::ControlModifier) {
            void (ReadingWindow::*move)() = nullptr;
            switch (k->key()) {
            case Qt::Key_PageDown:
                move = &ReadingWindow::next;
                break;
            case Qt::Key_PageUp:
                move = &ReadingWindow::prior;
                break;
            case Qt::Key_Home:
                move = &ReadingWindow::first;
                break;
            case Qt::Key_End:
                move = &ReadingWindow::last;
                break;
            default:
                break;
            }
            if (move) {
                if (e->type() == QEvent::KeyPress)
                    (this->*move)();
                e->accept();
                return true;
            }
        }
    }
    return RecordForm::eventFilter(watched, e);
}

bool ReadingWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        refreshView();
    return RecordForm::event(e);
}

}  // namespace qinvera::framework

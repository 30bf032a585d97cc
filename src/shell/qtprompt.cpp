#include "shell/qtprompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>

namespace qinvera::shell {

// The small window at the top right corner of the screen.  As a transient
// notice it hides itself at the next key or mouse press anywhere in the
// program; as a waiting notice it runs a local loop until such a press,
// which it swallows so that the key does not act on the screen below.
class CornerNotice : public QWidget {
public:
    CornerNotice()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("cornerNotice"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto *lay = new QHBoxLayout(this);
        lay->setContentsMargins(14, 10, 14, 10);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("noticeText"));
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { dismiss(); });
        lay->addWidget(m_label);
        setStyleSheet(
            QStringLiteral("CornerNotice, QWidget#cornerNotice { background: #fffbe6; border: 1px solid #8a6d3b; }"
                           "QLabel { color: #333; }"));
    }
    ~CornerNotice() override { stopWatching(); }

    // Shown for `ms` milliseconds at most (0: until the next press).
    void present(const QString &text, bool waits, int ms = 0)
    {
        m_timer.stop();
        if (ms > 0)
            m_timer.start(ms);
        m_label->setText(text);
        m_waits = waits;
        adjustSize();
        if (QScreen *s = QGuiApplication::primaryScreen()) {
            const QRect r = s->availableGeometry();
            move(r.right() - width() - 8, r.top() + 8);
        }
        show();
        raise();
        repaint();
        startWatching();
        // Paint now: a transient notice usually precedes a long operation.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    void waitForKey()
    {
        QEventLoop loop;
        m_loop = &loop;
        if (isVisible())
            loop.exec();
        m_loop = nullptr;
    }

    void dismiss()
    {
        m_timer.stop();
        stopWatching();
        hide();
        if (m_loop)
            m_loop->quit();
    }

    QString text() const { return m_label->text(); }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: {
            const bool waits = m_waits;
            dismiss();
            return waits;  // a waiting notice takes the key for itself
        }
        default:
            return false;
        }
    }

private:
    void startWatching()
    {
        if (!m_watching) {
            qApp->installEventFilter(this);
            m_watching = true;
        }
    }
    void stopWatching()
    {
        if (m_watching) {
            qApp->removeEventFilter(this);
            m_watching = false;
        }
    }

    QLabel *m_label = nullptr;
    QTimer m_timer;
    bool m_waits = false;
    bool m_watching = false;
    QEventLoop *m_loop = nullptr;
};

QtPrompt::QtPrompt() = default;

QtPrompt::~QtPrompt() { delete m_notice.data(); }

QWidget *QtPrompt::parentWindow() const
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

static QMessageBox::Icon boxIcon(store::Icon i)
{
    switch (i) {
    case store::Icon::Information:
        return QMessageBox::Information;
    case store::Icon::Exclamation:
        return QMessageBox::Warning;
    case store::Icon::Question:
        return QMessageBox::Question;
    case store::Icon::Stop:
        return QMessageBox::Critical;
    case store::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

static QMessageBox::StandardButton standardFor(store::Answer a)
{
    switch (a) {
    case store::Answer::Ok:
        return QMessageBox::Ok;
    case store::Answer::Cancel:
        return QMessageBox::Cancel;
    case store::Answer::Yes:
        return QMessageBox::Yes;
    case store::Answer::No:
        return QMessageBox::No;
    case store::Answer::Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

void QtPrompt::configure(QMessageBox &box, const store::Message &m)
{
    box.setWindowTitle(m.title.isEmpty() ? store::kDefaultTitle : m.title);
    box.setText(m.text);
    box.setIcon(boxIcon(m.icon));
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape = QMessageBox::NoButton;
    switch (m.buttons) {
    case store::Buttons::Ok:
        buttons = QMessageBox::Ok;
        escape = QMessageBox::Ok;
        break;
    case store::Buttons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case store::Buttons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case store::Buttons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case store::Buttons::RetryCancel:
        buttons = QMessageBox::Retry | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(buttons);
    // Chinese captions on the buttons, whatever translations are installed.
    const std::pair<QMessageBox::StandardButton, const char *> captions[] = {{QMessageBox::Ok, "确定"},
                                                                             {QMessageBox::Cancel, "取消"},
                                                                             {QMessageBox::Yes, "是(&Y)"},
                                                                             {QMessageBox::No, "否(&N)"},
                                                                             {QMessageBox::Retry, "重试(&R)"}};
    for (const auto &[b, caption] : captions)
        if (QAbstractButton *btn = box.button(b))
            btn->setText(QString::fromUtf8(caption));
    QMessageBox::StandardButton def = standardFor(m.defaultButton);
    if (!(buttons & def)) {
        // A default that the buttons do not offer: the first button.
        def = (m.buttons == store::Buttons::YesNo || m.buttons == store::Buttons::YesNoCancel) ? QMessageBox::Yes
              : (m.buttons == store::Buttons::RetryCancel)                                     ? QMessageBox::Retry
                                                                                               : QMessageBox::Ok;
    }
    box.setDefaultButton(def);
    box.setEscapeButton(escape);
    // A box narrower than its title gets the title cut by the window
    // manager ("系…"): it is made wide enough for the title and the title
    // bar's buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int titleWidth = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle()) * 3 / 2 + 160;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

store::Answer QtPrompt::answerFor(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Ok:
        return store::Answer::Ok;
    case QMessageBox::Yes:
        return store::Answer::Yes;
    case QMessageBox::No:
        return store::Answer::No;
    case QMessageBox::Retry:
        return store::Answer::Retry;
    default:
        return store::Answer::Cancel;
    }
}

store::Answer QtPrompt::show(const store::Message &m)
{
    hideNotice();
    QMessageBox box(parentWindow());
    configure(box, m);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    const int sb = clicked ? int(box.standardButton(clicked))
                           : int(box.escapeButton() ? box.standardButton(box.escapeButton()) : QMessageBox::Cancel);
    return answerFor(sb);
}

CornerNotice *QtPrompt::notice()
{
    if (!m_notice)
        m_notice = new CornerNotice;
    return m_notice;
}

void QtPrompt::transient(const QString &text) { notice()->present(text, false); }

void QtPrompt::endTransient(const QString &text)
{
    if (m_notice && m_notice->isVisible() && m_notice->text() == text)
        m_notice->dismiss();
}

void QtPrompt::timedNotice(const QString &text, int milliseconds) { notice()->present(text, false, milliseconds); }

void QtPrompt::waitNotice(const QString &text)
{
    CornerNotice *n = notice();
    n->present(text, true);
    n->waitForKey();
}

QWidget *QtPrompt::cornerNotice() const { return (m_notice && m_notice->isVisible()) ? m_notice.data() : nullptr; }

void QtPrompt::hideNotice()
{
    if (m_notice)
        m_notice->dismiss();
}

QString fileChooserStart(const store::FileRequest &r, bool withName, const QString &lastFolder)
{
    // Not the working folder the program happened to start in: a relative
    // folder would be read against it.
    QString start = QDir::homePath();
    if (!r.directory.isEmpty() && QDir::isAbsolutePath(r.directory))
        start = r.directory;
    else if (!lastFolder.isEmpty() && QDir::isAbsolutePath(lastFolder))
        start = lastFolder;
    if (withName && !r.suggestedName.isEmpty())
        start = QDir(start).filePath(r.suggestedName);
    return start;
}

QString QtPrompt::chosen(const QString &path, bool isFolder)
{
    if (!path.isEmpty())
        m_lastFolder = isFolder ? path : QFileInfo(path).absolutePath();
    return path;
}

QString QtPrompt::openFile(const store::FileRequest &r)
{
    hideNotice();
    return chosen(
        QFileDialog::getOpenFileName(parentWindow(), r.title, fileChooserStart(r, false, m_lastFolder), r.filter),
        false);
}

QString QtPrompt::saveFile(const store::FileRequest &r)
{
    hideNotice();
    return chosen(
        QFileDialog::getSaveFileName(parentWindow(), r.title, fileChooserStart(r, true, m_lastFolder), r.filter),
        false);
}

QString QtPrompt::chooseDirectory(const store::FileRequest &r)
{
    hideNotice();
    return chosen(QFileDialog::getExistingDirectory(parentWindow(), r.title, fileChooserStart(r, false, m_lastFolder)),
                  true);
}

}  // namespace qinvera::shell

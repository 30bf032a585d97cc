#include "shell/backgroundwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>

#include "shell/context.h"
#include "shell/lifecycle.h"
#include "store/store.h"
#include "store/systemsettings.h"

namespace qinvera::shell {

namespace {
QStringList programFolders(Context &ctx) { return {ctx.store().homeDir(), QCoreApplication::applicationDirPath()}; }
}  // namespace

BackgroundWindow::BackgroundWindow(Context &ctx, std::unique_ptr<MusicPort> port, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_port(port ? std::move(port) : makeSilentMusicPort()),
      m_music(*m_port, programFolders(ctx))
{
    setObjectName(QStringLiteral("log"));
    setAutoFillBackground(false);
}

BackgroundWindow::~BackgroundWindow() { m_music.stop(); }

void BackgroundWindow::load()
{
    const store::SystemSettingsValues &xt = m_ctx.store().systemSettings().values();
    setPicture(xt.wallpaper);
    m_music.start(xt.music, xt.musicOn);
}

void BackgroundWindow::setPicture(const QString &path)
{
    m_picturePath = path;
    m_pixmap = QPixmap();
    if (!path.trimmed().isEmpty()) {
        const QString file = findOnSearchPath(m_ctx.store().homeDir(), path.trimmed());
        if (!file.isEmpty())
            m_pixmap.load(file);  // a file that is not a picture shows none
    }
    update();
}

void BackgroundWindow::playBackgroundMusic(const QString &path) { m_music.playBackgroundMusic(path); }

void BackgroundWindow::stopMusic() { m_music.stop(); }

void BackgroundWindow::restartMusic()
{
    const store::SystemSettingsValues &xt = m_ctx.store().systemSettings().values();
    m_music.start(xt.music, xt.musicOn);
}

void BackgroundWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xe9, 0xe4, 0xd8));
    if (m_pixmap.isNull())
        return;
    // The picture covers the window, centred, keeping its proportions.
    const QSize scaled = m_pixmap.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, m_pixmap);
}

void BackgroundWindow::closeEvent(QCloseEvent *e)
{
    m_music.stop();
    QWidget::closeEvent(e);
}

}  // namespace qinvera::shell

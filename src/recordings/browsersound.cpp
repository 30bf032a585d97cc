#include "recordings/browsersound.h"
#include "store/fields.h"

#include <QFileInfo>

#include "framework/soundplayer.h"
#include "recordings/readings.h"
#include "recordings/recordingwindow.h"
#include "recordings/speechsettingsdialog.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::recordings {

BrowserSound::BrowserSound(shell::Context &ctx, QWidget *browser, std::function<ShownPoem()> shown)
    : m_ctx(ctx), m_browser(browser), m_shown(std::move(shown))
{
    m_backend = makeReadingSoundBackend();
    m_player = std::make_unique<framework::SoundPlayer>(*m_backend, ctx.prompt(), QStringLiteral("browsersound"));
    m_player->autoRepeat = false;
    m_player->autoPlay = true;
    m_speechBackend = makeReadingSoundBackend();
    m_speechPlayer =
        std::make_unique<framework::SoundPlayer>(*m_speechBackend, ctx.prompt(), QStringLiteral("browserspeech"));
    m_reader = std::make_unique<ReadAloud>(ctx.store().poem(), *m_speechPlayer);
    connect(m_reader.get(), &ReadAloud::poemChanged, this, &BrowserSound::poemChanged);
}

BrowserSound::~BrowserSound()
{
    m_speechWindow.reset();
    m_reader->stop();
    m_player->closeSound();
}

void BrowserSound::readAloud()
{
    store::WorkArea &poem = m_ctx.store().poem();
    const QString file =
        poem.eof() ? QString() : Readings(m_ctx.store()).playableFile(poem.number(store::fields::number));
    if (!file.isEmpty()) {
        m_player->closeSound();
        m_player->soundFile = file;
        m_player->openSound();
        return;
    }
    if (!m_speechWindow)
        m_speechWindow = std::make_unique<SpeechSettingsDialog>(*m_reader, m_ctx.prompt(), m_shown, m_browser);
    m_ctx.runner().run(m_speechWindow.get());
}

void BrowserSound::attachRecording()
{
    store::WorkArea &poem = m_ctx.store().poem();
    if (poem.eof())
        return;
    const QString file =
        m_ctx.prompt().openFile({QStringLiteral("选择声音文件:"), QString(), kSoundFileFilter, QString()});
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    m_player->closeSound();
    m_player->soundFile = file;
    m_player->openSound();
    QString why;
    if (!Readings(m_ctx.store()).attach(poem, file, &why) && !why.isEmpty())
        m_ctx.prompt().warning(why);
}

void BrowserSound::record()
{
    store::WorkArea &poem = m_ctx.store().poem();
    const QString name = poem.eof() ? QStringLiteral("录音") : poem.text(store::fields::title).trimmed();
    openRecorder(m_ctx.prompt(), name, m_browser, [this](QDialog *d) { return m_ctx.runner().run(d); });
}

}  // namespace qinvera::recordings

#include "framework/speech.h"

#include "framework/wav.h"

#include <QMetaObject>
#include <QMutex>
#include <algorithm>
#include <cstdlib>
#include <espeak-ng/speak_lib.h>

namespace qinvera::framework {

namespace {

// The engine keeps global state: one initialisation per process, one
// synthesis at a time.
QMutex &engineLock()
{
    static QMutex m;
    return m;
}

struct EngineState {
    bool tried = false;
    int sampleRate = 0;
    QString error;
};

EngineState &engine()
{
    static EngineState s;
    return s;
}

// The synthesis in progress (guarded by engineLock()).
struct Collect {
    QByteArray *samples = nullptr;
    const std::atomic_bool *cancel = nullptr;
};
Collect g_collect;

int onSamples(short *wav, int count, espeak_EVENT *)
{
    if (g_collect.cancel && g_collect.cancel->load())
        return 1;  // abort
    if (wav && count > 0 && g_collect.samples)
        g_collect.samples->append(reinterpret_cast<const char *>(wav), count * int(sizeof(short)));
    return 0;
}

// Starts the engine once; answers false with the reason.  Call under the lock.
bool startEngine()
{
    EngineState &s = engine();
    if (s.tried)
        return s.sampleRate > 0;
    s.tried = true;
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        s.error = QStringLiteral("语音引擎无法启动（没有找到 espeak-ng 的语音数据）");
        return false;
    }
    if (espeak_SetVoiceByName("cmn") != EE_OK && espeak_SetVoiceByName("zh") != EE_OK) {
        s.error = QStringLiteral("语音引擎中没有普通话语音");
        return false;
    }
    espeak_SetSynthCallback(onSamples);
    s.sampleRate = rate;
    return true;
}

}  // namespace

int engineVolume(int volume) { return std::clamp(volume, 0, 100); }

int engineRate(int rate)
{
    rate = std::clamp(rate, -10, 10);
    if (rate < 0)
        return espeakRATE_NORMAL + rate * (espeakRATE_NORMAL - espeakRATE_MINIMUM) / 10;
    return espeakRATE_NORMAL + rate * (espeakRATE_MAXIMUM - espeakRATE_NORMAL) / 10;
}

int SpeechAudio::peak() const
{
    int p = 0;
    const auto *s = reinterpret_cast<const qint16 *>(samples.constData());
    for (qint64 i = 0; i < sampleCount(); ++i)
        p = std::max(p, std::abs(int(s[i])));
    return p;
}

QByteArray SpeechAudio::wav() const { return wavFile(samples, {sampleRate > 0 ? sampleRate : 22050, 1, 16, false}); }

bool speechAvailable(QString *error)
{
    QMutexLocker lock(&engineLock());
    const bool ok = startEngine();
    if (!ok && error)
        *error = engine().error;
    return ok;
}

SpeechAudio synthesise(const QString &text, const SpeechSettings &settings, const std::atomic_bool *cancel)
{
    SpeechAudio audio;
    QMutexLocker lock(&engineLock());
    if (!startEngine()) {
        audio.error = engine().error;
        return audio;
    }
    audio.sampleRate = engine().sampleRate;
    espeak_SetParameter(espeakVOLUME, engineVolume(settings.volume), 0);
    espeak_SetParameter(espeakRATE, engineRate(settings.rate), 0);
    g_collect = {&audio.samples, cancel};
    const QByteArray utf8 = text.toUtf8();
    const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                         espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    g_collect = {};
    if (cancel && cancel->load())
        audio.cancelled = true;
    else if (rc != EE_OK)
        audio.error = QStringLiteral("语音引擎无法朗读这段文字");
    return audio;
}

// ------------------------------------------------------------ SpeechEngine

struct SpeechEngine::Job {
    std::atomic_bool cancel{false};
    std::unique_ptr<QThread> thread;
    ~Job()
    {
        cancel = true;
        if (thread)
            thread->wait();
    }
};

SpeechEngine::SpeechEngine(QObject *parent) : QObject(parent) {}

SpeechEngine::~SpeechEngine()
{
    dropJob();
    m_dropped.clear();  // each waits for its thread
}

void SpeechEngine::say(const QString &text, const SpeechSettings &settings)
{
    dropJob();
    auto job = std::make_shared<Job>();
    Job *raw = job.get();
    job->thread.reset(QThread::create([this, raw, text, settings] {
        SpeechAudio audio = synthesise(text, settings, &raw->cancel);
        // Delivered on the engine's thread; dropped when the engine went first.
        QMetaObject::invokeMethod(
            this, [this, raw, audio = std::move(audio)]() mutable { finish(raw, std::move(audio)); },
            Qt::QueuedConnection);
    }));
    m_job = job;
    job->thread->start();
}

void SpeechEngine::stop() { dropJob(); }

void SpeechEngine::dropJob()
{
    if (!m_job)
        return;
    m_job->cancel = true;
    m_dropped << m_job;
    m_job.reset();
}

void SpeechEngine::finish(Job *job, SpeechAudio audio)
{
    m_dropped.removeIf([job](const std::shared_ptr<Job> &j) { return j.get() == job || j->thread->isFinished(); });
    if (!m_job || m_job.get() != job)
        return;
    m_job.reset();
    Q_EMIT ready(audio);
}

}  // namespace qinvera::framework

#include "framework/recorder.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>
#include <QSaveFile>

namespace qinvera::framework {

WavRecorder::WavRecorder(QObject *parent) : QObject(parent) {}

WavRecorder::~WavRecorder() { stop(); }

bool WavRecorder::inputExists() { return !QMediaDevices::audioInputs().isEmpty(); }

bool WavRecorder::start(QString *error)
{
    stop();
    m_samples.clear();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        if (error)
            *error = kNoInputDevice;
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(22050);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        m_format = {format.sampleRate(), format.channelCount(), 8, false};
        break;
    case QAudioFormat::Int32:
        m_format = {format.sampleRate(), format.channelCount(), 32, false};
        break;
    case QAudioFormat::Float:
        m_format = {format.sampleRate(), format.channelCount(), 32, true};
        break;
    default:
        m_format = {format.sampleRate(), format.channelCount(), 16, false};
        break;
    }
    m_source = std::make_unique<QAudioSource>(device, format);
    m_input = m_source->start();
    if (!m_input) {
        m_source.reset();
        if (error)
            *error = QStringLiteral("录音设备无法启动。");
        return false;
    }
    connect(m_input, &QIODevice::readyRead, this, &WavRecorder::readAvailable);
    return true;
}

void WavRecorder::readAvailable()
{
    if (!m_input)
        return;
    m_samples.append(m_input->readAll());
    Q_EMIT progress(recordedMs());
}

void WavRecorder::stop()
{
    if (!m_source)
        return;
    readAvailable();
    m_source->stop();
    m_input = nullptr;
    m_source.reset();
}

qint64 WavRecorder::recordedMs() const
{
    const qint64 bytesPerSecond = qint64(m_format.sampleRate) * m_format.channels * m_format.bitsPerSample / 8;
    return bytesPerSecond > 0 ? m_samples.size() * 1000 / bytesPerSecond : 0;
}

bool WavRecorder::save(const QString &path, QString *error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(wavFile(m_samples, m_format)) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”。").arg(path);
        return false;
    }
    return true;
}

}  // namespace qinvera::framework

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "framework/recorder.h"

using namespace qinvera::framework;

TEST(RecorderTest, ARecordingIsSavedAsAWavFileInItsOwnFormat)
{
    struct Case {
        WavFormat format;
        int formatCode;
    };
    for (const Case &c : {Case{{8000, 1, 16, false}, 1}, Case{{48000, 2, 32, true}, 3}}) {
        WavRecorder rec;
        rec.setFormat(c.format);
        const int bytesPerSecond = c.format.sampleRate * c.format.channels * c.format.bitsPerSample / 8;
        rec.append(QByteArray(bytesPerSecond / 2, '\x11'));  // half a second
        EXPECT_EQ(rec.recordedMs(), 500);

        QTemporaryDir dir;
        const QString path = dir.filePath("录音.wav");
        ASSERT_TRUE(rec.save(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray wav = f.readAll();
        ASSERT_EQ(wav.size(), 44 + bytesPerSecond / 2);
        const auto *d = reinterpret_cast<const uchar *>(wav.constData());
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 20), c.formatCode);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 22), c.format.channels);
        EXPECT_EQ(qFromLittleEndian<quint32>(d + 24), quint32(c.format.sampleRate));
        EXPECT_EQ(qFromLittleEndian<quint32>(d + 28), quint32(bytesPerSecond));
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 34), c.format.bitsPerSample);
        EXPECT_EQ(qFromLittleEndian<quint32>(d + 40), quint32(bytesPerSecond / 2));
    }
}

#pragma once
// WAV files (RIFF, PCM or float samples, little-endian).
#include <QByteArray>

namespace qinvera::framework {

struct WavFormat {
    int sampleRate = 22050;
    int channels = 1;
    int bitsPerSample = 16;
    bool floatSamples = false;  // 32-bit float instead of integers
};

// A whole WAV file holding `samples`, which are in the machine's byte order
// (converted to little-endian when the machine is not).
QByteArray wavFile(const QByteArray &samples, const WavFormat &format);

}  // namespace qinvera::framework

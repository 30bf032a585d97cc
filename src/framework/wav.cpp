#include "framework/wav.h"

#include <QtEndian>

namespace qinvera::framework {

QByteArray wavFile(const QByteArray &samples, const WavFormat &f)
{
    QByteArray out;
    out.reserve(44 + samples.size());
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    const int bytesPerFrame = f.channels * f.bitsPerSample / 8;
    out.append("RIFF");
    u32(36 + quint32(samples.size()));
    out.append("WAVEfmt ");
    u32(16);
    u16(f.floatSamples ? 3 : 1);
    u16(quint16(f.channels));
    u32(quint32(f.sampleRate));
    u32(quint32(f.sampleRate * bytesPerFrame));
    u16(quint16(bytesPerFrame));
    u16(quint16(f.bitsPerSample));
    out.append("data");
    u32(quint32(samples.size()));
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        out.append(samples);
    } else {
        const int width = f.bitsPerSample / 8;
        for (qsizetype i = 0; i + width <= samples.size(); i += width)
            for (int b = width - 1; b >= 0; --b)
                out.append(samples[i + b]);
    }
    return out;
}

}  // namespace qinvera::framework

#pragma once
// Reading poems aloud (the logic of the window scspeak "诗词朗读设置"): the
// speech engine synthesises a poem off the user-interface thread, the sound
// is played as a WAV file through a hidden sound player, and in sequence
// mode every poem from the current one to the last of the record set is
// read in the current order, the browser's pointer moving along and ending
// at the end position.  The player is polled every 100 ms (tick()).
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include "framework/speech.h"

namespace qinvera::store {
class WorkArea;
}

namespace qinvera::framework {
class SoundPlayer;
}

namespace qinvera::recordings {

// The pause between the parts of a poem.
inline const QString kSpeechPause = QStringLiteral("。。。。。");

// What the browser's first page shows of the current poem.
struct ShownPoem {
    QString title, era, author, text;
};

// The text one poem is read as: pause, title, pause, era, pause, author,
// pause, the poem's text.
QString speechText(const ShownPoem &poem);
// The same from the stored fields of the current record.
ShownPoem storedPoem(const store::WorkArea &poem);

class ReadAloud : public QObject {
    Q_OBJECT
public:
    ReadAloud(store::WorkArea &poem, framework::SoundPlayer &player, QObject *parent = nullptr);
    ~ReadAloud() override;  // stops

    framework::SpeechSettings settings;  // volume 100, rate 0 at the start
    bool sequence = false;               // "顺序朗读"

    // "开始": a new reading.  Without sequence the poem as shown is read
    // once; with it the stored poems from the current one on.
    void start(const ShownPoem &shown);
    // "停止": halts the reading; the pointer stays where it is.
    void stop();
    bool speaking() const { return m_active; }
    // One tick of the 100 ms timer.
    void tick();
    QTimer &timer() { return m_timer; }
    framework::SpeechEngine &engine() { return m_engine; }

Q_SIGNALS:
    // The pointer moved to the next poem of a sequence (or to the end).
    void poemChanged();
    void finished();
    // The engine could not speak; the reading has stopped.
    void failed(const QString &message);

private:
    void sayCurrent(const QString &text);
    void onAudio(const framework::SpeechAudio &audio);
    void finish();

    store::WorkArea &m_poem;
    framework::SoundPlayer &m_player;
    framework::SpeechEngine m_engine;
    QTemporaryDir m_dir;
    QTimer m_timer;
    int m_files = 0;
    bool m_active = false;
    bool m_playing = false;
};

}  // namespace qinvera::recordings

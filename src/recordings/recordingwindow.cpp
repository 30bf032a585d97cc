/*
 * Drives one WavRecorder from a modal dialog: record, stop, then save to a file the user picks.
 * The button handlers act on the recorder and then call updateState, which works out the time text
 * and the enabled buttons from the recorder alone, so the window keeps no second copy of that
 * state. The recorder's progress signal leads to the same routine. openRecorder is the way in and
 * builds the window only when an input device exists.
 */
#include "recordings/recordingwindow.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/prompt.h"

namespace qinvera::recordings {

RecordingWindow::RecordingWindow(store::Prompt &prompt, const QString &suggestedName, QWidget *parent)
    : QDialog(parent), m_prompt(prompt), m_suggested(suggestedName)
{
    setWindowTitle(QStringLiteral("录音"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    m_time = new QLabel(this);
    m_time->setAlignment(Qt::AlignCenter);
    lay->addWidget(m_time);
    auto *row = new QHBoxLayout;
    m_record = new QPushButton(QStringLiteral("开始录音"), this);
    m_stop = new QPushButton(QStringLiteral("停止"), this);
    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_leave = new QPushButton(QStringLiteral("离开"), this);
    for (QPushButton *b : {m_record, m_stop, m_save, m_leave}) {
        // Push buttons in a QDialog are auto-default, so Enter would click one of them; here that
        // could start or end a recording by accident.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    lay->addLayout(row);
    connect(m_record, &QPushButton::clicked, this, &RecordingWindow::record);
    connect(m_stop, &QPushButton::clicked, this, &RecordingWindow::stop);
    connect(m_save, &QPushButton::clicked, this, &RecordingWindow::save);
    connect(m_leave, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_recorder, &framework::WavRecorder::progress, this, &RecordingWindow::updateState);
    updateState();
}

void RecordingWindow::record()
{
    QString why;
    if (!m_recorder.start(&why))
        m_prompt.warning(why);
    // Also runs after a failed start, so the buttons show what the recorder really does and not
    // what was asked for.
    updateState();
}

void RecordingWindow::stop()
{
    m_recorder.stop();
    updateState();
}

bool RecordingWindow::save()
{
    // Stopped before the emptiness test and the file dialog, so that nothing more is recorded
    // while the user picks a name.
    m_recorder.stop();
    updateState();
    if (m_recorder.isEmpty())
        return false;
    const QString path = m_prompt.saveFile({QStringLiteral("保存录音:"), QString(), QStringLiteral("声音文件 (*.wav)"),
                                            m_suggested + QStringLiteral(".wav")});
    // An empty path means the user cancelled; nothing has been written, and the recorder is left
    // as it was.
    if (path.isEmpty())
        return false;
    QString why;
    if (!m_recorder.save(path, &why)) {
        m_prompt.warning(why);
        return false;
    }
    m_prompt.info(QStringLiteral("录音已保存到“%1”，可以用“配音”把它配给诗词。").arg(QDir::toNativeSeparators(path)));
    return true;
}

void RecordingWindow::updateState()
{
    // Whole seconds, rounded down: 65400 ms gives s = 65 and shows 1:05. Minutes do not roll over
    // into hours, so 3600 s shows 60:00.
    const qint64 s = m_recorder.recordedMs() / 1000;
    m_time->setText(m_recorder.recording()
                        ? QStringLiteral("正在录音…… %1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'))
                        : QStringLiteral("已录 %1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0')));
    m_record->setEnabled(!m_recorder.recording());
    m_stop->setEnabled(m_recorder.recording());
    m_save->setEnabled(!m_recorder.isEmpty());
}

void RecordingWindow::done(int r)
{
    // QDialog brings accept, reject and the title bar's close button here, so a running recording
    // ends whichever way the window is left.
    m_recorder.stop();
    QDialog::done(r);
}

void openRecorder(store::Prompt &prompt, const QString &suggestedName, QWidget *parent,
                  const std::function<int(QDialog *)> &run)
{
    if (!framework::WavRecorder::inputExists()) {
        prompt.warning(framework::kNoInputDevice);
        return;
    }
    // The window lives on the stack: `run` must not return before the dialog is finished, as
    // QDialog::exec does.
    RecordingWindow w(prompt, suggestedName, parent);
    run(&w);
}

}  // namespace qinvera::recordings

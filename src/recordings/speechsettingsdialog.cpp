/*
 * Lets the user tune and control a ReadAloud that belongs to the caller. Changes in the boxes are
 * written into the reader at once, so the values outlast a closing of the window; start hands the
 * reader the settings and the poem obtained from the `shown` callback. The reader reports back
 * through its finished and failed signals, and these, like the button handlers, end in
 * updateButtons.
 */
#include "recordings/speechsettingsdialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "store/prompt.h"

namespace qinvera::recordings {

SpeechSettingsDialog::SpeechSettingsDialog(ReadAloud &reader, store::Prompt &prompt, std::function<ShownPoem()> shown,
                                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_reader(reader), m_prompt(prompt), m_shown(std::move(shown))
{
    setWindowTitle(QStringLiteral("诗词朗读设置"));
    setModal(true);
    setMinimumWidth(520);  // each of the three lines on one line
    auto *lay = new QVBoxLayout(this);
    for (const QString &t : {kSpeechNoRecording, kSpeechDataHint, kSpeechRough}) {
        auto *l = new QLabel(t, this);
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_lines << l;
        lay->addWidget(l);
    }
    auto *form = new QFormLayout;
    m_volume = new QSpinBox(this);
    // The range is set before the value because QSpinBox clamps: with its default range of 0 to
    // 99, a volume of 100 would become 99.
    m_volume->setRange(0, 100);
    m_volume->setValue(reader.settings.volume);
    m_rate = new QSpinBox(this);
    m_rate->setRange(-10, 10);
    m_rate->setValue(reader.settings.rate);
    form->addRow(QStringLiteral("音量控制"), m_volume);
    form->addRow(QStringLiteral("音速控制"), m_rate);
    lay->addLayout(form);
    m_sequence = new QCheckBox(QStringLiteral("顺序朗读"), this);
    m_sequence->setChecked(reader.sequence);
    lay->addWidget(m_sequence);

    auto *row = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("开始"), this);
    m_stop = new QPushButton(QStringLiteral("停止"), this);
    m_leave = new QPushButton(QStringLiteral("离开"), this);
    for (QPushButton *b : {m_start, m_stop, m_leave}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    lay->addLayout(row);

    // Connected only after the boxes are filled, so showing the reader's values does not write
    // them back.
    connect(m_volume, &QSpinBox::valueChanged, this, [this](int v) { m_reader.settings.volume = v; });
    connect(m_rate, &QSpinBox::valueChanged, this, [this](int v) { m_reader.settings.rate = v; });
    connect(m_sequence, &QCheckBox::toggled, this, [this](bool on) { m_reader.sequence = on; });
    connect(m_start, &QPushButton::clicked, this, &SpeechSettingsDialog::start);
    connect(m_stop, &QPushButton::clicked, this, &SpeechSettingsDialog::stop);
    connect(m_leave, &QPushButton::clicked, this, &SpeechSettingsDialog::leave);
    connect(&m_reader, &ReadAloud::finished, this, &SpeechSettingsDialog::updateButtons);
    // The buttons are refreshed before the warning, so 停止 is already up to date while the message
    // is shown.
    connect(&m_reader, &ReadAloud::failed, this, [this](const QString &why) {
        updateButtons();
        m_prompt.warning(why + QStringLiteral("。\n") + kSpeechDataHint);
    });
    updateButtons();
}

void SpeechSettingsDialog::start()
{
    // Everything is read from the boxes again, so the reader starts with exactly what the window
    // shows.
    m_reader.settings = {m_volume->value(), m_rate->value()};
    m_reader.sequence = m_sequence->isChecked();
    // Calling an empty std::function throws, so without a callback the reader gets a default
    // ShownPoem. The poem is asked for at each start, not remembered from when the window was
    // built.
    m_reader.start(m_shown ? m_shown() : ShownPoem{});
    updateButtons();
}

void SpeechSettingsDialog::stop()
{
    m_reader.stop();
    updateButtons();
}

void SpeechSettingsDialog::leave()
{
    // Nothing speaks behind a hidden window: its 停止 would be out of reach.
    m_reader.stop();
    hide();
    done(QDialog::Accepted);
}

// Must follow each change of the reader's state. 开始 is left enabled even while the voice speaks.
void SpeechSettingsDialog::updateButtons() { m_stop->setEnabled(m_reader.speaking()); }

}  // namespace qinvera::recordings

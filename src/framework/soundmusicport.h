#pragma once
// The background music's player (shell::MusicPort) on the sound player, so
// that MIDI files play through FluidSynth as well as audio files through
// Qt Multimedia.  The lead wires it in place of shell::makeSystemMusicPort().
#include <memory>

#include "shell/music.h"

namespace qinvera::shell {
class Prompt;
}

namespace qinvera::framework {

class SoundBackend;

// Uses `backend` (the system backend when null) and reports errors through `prompt`.
std::unique_ptr<shell::MusicPort> makeSoundPlayerMusicPort(shell::Prompt &prompt,
                                                           std::unique_ptr<SoundBackend> backend = nullptr);

}  // namespace qinvera::framework

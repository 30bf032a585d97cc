#pragma once
// The background music's player (shell::MusicPort) on the sound player, so
// that MIDI files play through FluidSynth as well as audio files through
// Qt Multimedia.  The program's composition root hands it to the start-up.
#include <memory>

#include "shell/music.h"
#include "store/prompt.h"

namespace qinvera::framework {

class SoundBackend;

// Uses `backend` (the system backend when null) and reports errors through `prompt`.
std::unique_ptr<shell::MusicPort> makeSoundPlayerMusicPort(store::Prompt &prompt,
                                                           std::unique_ptr<SoundBackend> backend = nullptr);

}  // namespace qinvera::framework

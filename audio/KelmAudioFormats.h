// The program's own audio formats, which the registry puts ahead of the
// framework's: MP3 through libmp3lame, the devices' recording formats UGG
// and EGG, and the "WAV file" format with its metadata chunks.
#pragma once

#include "audio/LameAudioFormat.h"
#include "audio/OggRecordingFormats.h"
#include "audio/WavAudioFormat.h"

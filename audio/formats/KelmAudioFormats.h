// The program's own audio formats, which the registry puts ahead of the
// framework's: MP3 through libmp3lame, the devices' recording formats UGG
// and EGG, and the "WAV file" format with its metadata chunks.
#pragma once

#include "audio/formats/LameAudioFormat.h"
#include "audio/formats/OggRecordingFormats.h"
#include "audio/formats/WavAudioFormat.h"

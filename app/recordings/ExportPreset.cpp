/*
 * Table of fixed upload settings: WAV rows carry a bit depth and no bit rate, MP3 rows the
 * reverse. The first row is platform item 3, the last item 9.
 */
#include "app/recordings/ExportPreset.h"

const std::array<ExportPreset, 7> exportPresets { {
    { "Spotify", ".wav", 48000.0, 0, 24, -14 },
    { "iTunes", ".mp3", 44100.0, 256, 0, -16 },
    { "Himalaya", ".mp3", 48000.0, 256, 0, -14 },
    { "SoundCloud", ".wav", 48000.0, 0, 24, -14 },
    { "Buzzsprout", ".mp3", 44100.0, 192, 0, -16 },
    { "Blubrry", ".mp3", 44100.0, 192, 0, -16 },
    { "Libsyn", ".mp3", 44100.0, 192, 0, -16 },
} };

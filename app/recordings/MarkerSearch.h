// What the transport's marker jumps go to. Shared by the right panel, which
// holds the choice, and the waveform views that read it.
#pragma once

enum class MarkerSearch : int
{
    Cues = 0,
    Dropouts = 1, // any other value: both
};

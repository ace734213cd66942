// The USB microphones' processing sub-pages.
//
// Stand-in: only the page identifiers the Depth, Sparkle and Punch panel and
// the audio set-up page share; no sub-page is built here yet.
#pragma once

class InputProcessingPanel
{
public:
    // The page the USB microphones' audio set-up shows.
    enum class PanelID : int
    {
        Compressor = 0,
        NoiseGate = 1,
        HighPass = 2,
        Exciter = 3, // Airglow and Deepwell together
        DepthSparklePunch = 4,
    };
};

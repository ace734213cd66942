// The small enumerations the processing pages and their owners share.
#pragma once

// The processor a channel processing page shows; None shows none.
enum class ChannelProcessorType : int
{
    None = -1,
    HighPass = 0,
    DeEsser = 1,
    NoiseGate = 2,
    Compressor = 3,
    Equaliser = 4,
    Exciter = 5,
    Panning = 6,
};

// The section of a source's processing tab.
enum class SrcProcMode : int
{
    Processing = 0,
    Effects = 1,
    Presets = 2,
    Parlo = 3,
};

// Which channel-effect editor is open.
enum class ChannelFXTypes : int
{
    Echo = 0,
    Reverb = 1,
    None = 2,
};

// The master-bus processors.
enum class MasterProcType : int
{
    Levelon = 0,
    OutputDelay = 1,
};

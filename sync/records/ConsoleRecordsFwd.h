// The console records that the engine, the main window and the console pages
// hand on by reference, declared without their definitions, so that their
// headers need not include the records.
#pragma once

#include <cstddef>

template <typename T>
class SyncProperty;
struct Mx2NetworkData;

namespace SyncArray {
template <typename T, std::size_t N>
class Fixed;
}

namespace MxSyncTypes {
struct Brightness;
struct CurrentShow;
struct DateTime;
struct FxPresets;
struct MiscSystem;
struct Output;
struct Radio;
struct Recorder;
struct ShowControl;
struct Shows;
struct SoundPads;
struct SoundPadsRecorder;
struct StorageVolumes;
struct SystemUpdate;
struct TidelStreamMix;
template <bool Shared>
struct MasterChannel;
} // namespace MxSyncTypes

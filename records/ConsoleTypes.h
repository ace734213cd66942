// Enumerations of console state shared by records and pages. Each travels in
// the tree as its 32-bit value; the enumerators belong to the pages and
// devices that interpret them, so only the types are fixed here.
#pragma once

enum CompressionQualityType : int {};
enum HapticMode : int {};
enum HeadphonesType : int {};
enum InputComboType : int {};
enum InputModeType : int {};
enum InputSourceType : int {};
enum MeteringType : int {};
enum MixMinusType : int {};
enum OutputMultiModeType : int {};
enum RecButtonMode : int {};
enum TransferModeType : int {};

namespace MxBoardConfig {
enum HostType : int {};
} // namespace MxBoardConfig

// The model of a wireless microphone paired with a console ("txDeviceType");
// -1 stands for no connected transmitter.
enum WirelessMicrophoneType : int
{
};

namespace MxSyncTypes {
// The presenter software named by the SYSTEM node's record.
struct MiscSystemTypes
{
    enum PresenterSoftwareType : int {};
};

struct EqParam
{
    // How an equaliser band is shown (the GUI node's eqParamMode*).
    enum EQParamMode : int
    {
    };
};
} // namespace MxSyncTypes

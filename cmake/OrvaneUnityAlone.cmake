# The sources a unity build compiles alone, from the source root: each has
# file-local names (or macros) that clash with another source of its target
# in one batch, or defines a macro that must come before its first include
# (a batch has included the header already). Renaming the names lets a
# source join again.
set(ORVANE_UNITY_ALONE
    app/sidebar/ConsoleTiles.cpp
    devices/common/DeviceQueries.cpp
    devices/usb/KarstMini.cpp
    devices/wireless/Airlet2FactoryResetter.cpp
    devices/wireless/VesperDevices.cpp
    library/ShowRecordingScan.cpp
    lumara/link/LumaraSFTPClient.cpp
    lumara/model/LumaraModelChain.cpp
    lumara/osc/OscSettingsBridges.cpp
    lumara/show/LumaraShowAudio.cpp
    lumara/show/ShowMessage.cpp
    platform/storage/Signature.cpp
    platform/desktop/WindowSizeHints.cpp
    platform/desktop/WorkArea.cpp
    platform/desktop/X11Display.cpp
    tests/app/MainComponentDeviceTests.cpp
    tests/app/MainComponentGuiTests.cpp
    tests/app/MainComponentProgressGuiTests.cpp
    tests/app/ProgramWindowsGuiTests.cpp
    tests/audio/export/AudioExporterPeerTests.cpp
    tests/audio/formats/WavAudioFormatPeerTests.cpp
    tests/audio/formats/WavAudioFormatTests.cpp
    tests/common/ThreadChecksRelease.cpp
    tests/devices/wireless/Airlet2DevicesTests.cpp
    tests/engine/UsbMassStorageTests.cpp
    tests/platform/storage/PrivateFolderTests.cpp
    tests/platform/storage/SignatureTests.cpp
    tests/session/UsbAndConsoleChainListTests.cpp
    tests/session/WirelessSessionTests.cpp
    tests/support/CountingNew.cpp
    tests/sync/records/SyncRecordTests.cpp
    tests/tools/WirelessLoaderUnitTests.cpp
    tests/tools/WirelessUpdateUnitTests.cpp
    tests/ui/common/ProgressOverlayTests.cpp
    tests/ui/lumara/scenebuilder/PreviewRendererTests.cpp
    tests/app/ChannelConfigProgramTests.cpp
    tests/app/ConsoleSettingsProgramTests.cpp
    tests/lumara/model/LumaraModelChainTests.cpp
    tests/lumara/model/LumaraRecordChainsTests.cpp
    tests/lumara/model/LumaraTimeZonesTests.cpp
    tests/lumara/remote/LumaraOscDeviceMessagesTests.cpp
    tests/lumara/show/LumaraShowAudioTests.cpp
    tests/ui/console/calling/dialog/CallingWindowTests.cpp
    tests/ui/console/processing/effects/ChannelEffectsTests.cpp
    tests/ui/lumara/audio/LumaraOutputsPanelTests.cpp
    tests/ui/lumara/mixer/ProcessingPanelTests.cpp
    tools/WirelessLoaderUnit.cpp
    tools/WirelessReceiverUnit.cpp
    ui/common/firmware/FirmwareUpdateWindow.cpp
    ui/common/firmware/FirmwareWirelessWarning.cpp
    update/updaters/OtaFirmwareUpdater.cpp
)

// The enumerations of the video-console model. LumaraInfo derives from
// LumaraEnums, so each reads as LumaraInfo::X; code that needs only an
// enumeration includes this header, not the model.
//
// Every enumeration is an int-sized code. A number outside the enumerators
// (from the console or an archive) is stored unchanged; the name tables give
// their fallback for it. Enumerations listed without enumerators travel as
// plain integers and have no meaning fixed beyond their defaults.
#pragma once

struct LumaraEnums
{
    // --- device, network and system ---

    // Default 0.
    enum class LanguageType : int
    {
    };

    // What a status report of one network link says.
    enum class ConnectionStatus : int
    {
        notConnected = 0,
        wirelessFlagged = 1, // set only from the wireless report, when its sixth argument is 1
        failed = 2,          // no report sets it; the pages show it when the model holds it
        connected = 3,
    };

    // Default 1.
    enum class WifiOpMode : int
    {
    };

    enum class LmrUpdateMode : int
    {
        developer = 3, // the show state's "Developer" block is read only in this mode
    };

    // Default 0.
    enum class UsbRoleType : int
    {
    };

    // The console's log collection; default 0, travels as an integer.
    enum class LogsStateType : int
    {
        idle = 0,
        preparing = 1,
        complete = 2,
    };

    // Default 0.
    enum class LockType : int
    {
    };

    // The pages' button mode (the model's uiButtonMode); default 0.
    enum class eButtonMode : int
    {
    };

    // --- outputs, on air and transitions ---

    enum class SwitchingModeType : int
    {
        instant = 0,
        preview = 1,
        studioLeft = 2,
        studioRight = 3,
    };

    enum class VideoOutputType : int
    {
        off = 0,
        program = 1,
        preview = 2,
        multi = 3,
        camera1 = 4,
        camera2 = 5,
        camera3 = 6,
        camera4 = 7,
        camera5 = 8,
        camera6 = 9,
    };

    enum class OnAirModeType : int
    {
        stream = 0,
        record = 1,
        recordStream = 2,
    };

    // Default 0; travels as an integer.
    enum class TransitionMode : int
    {
    };

    enum class TransitionType : int
    {
        cut = 0,
        fade = 1,
        dip = 2,
        wipe = 3,
        effect = 4,
        stinger = 5,
    };

    // 1 goes with the dip transition, 2 to 12 are the wipe patterns.
    enum class TransitionSubType : int
    {
        none = 0,
        dipBlack = 1,
        leftRight = 2,
        topBottom = 3,
        boxTopLeft = 4,
        boxTopRight = 5,
        boxBottomRight = 6,
        boxBottomLeft = 7,
        corners = 8,
        barndoorVertical = 9,
        barndoorHorizontal = 10,
        diagonal1 = 11,
        diagonal2 = 12,
    };

    // --- audio settings (all travel as integers) ---

    // Default 1.
    enum class AudioDelayUnit : int
    {
    };

    enum class HeadphoneType : int
    {
        cocoon = 0, // the maker's own headphones
        highSensitivity = 1,
        lowSensitivity = 2,
    };

    enum class MultitrackType : int
    {
        off = 0,
        preFader = 1,
        postFader = 2,
    };

    enum class PgmRecordQuality : int
    {
        normal = 0,
        high = 1,
    };

    enum class OutputMixSelection : int
    {
    };

    // An audio source by its slot number.
    enum class AudioSourceType : int
    {
        combo1 = 0,
        combo2 = 1,
        combo1And2 = 2,
        wireless1 = 3,
        wireless2 = 4,
        videoClips = 5,
        sounds = 6,
        hdmi1Left = 7,
        hdmi1Right = 8,
        hdmi1 = 9,
        hdmi2Left = 10,
        hdmi2Right = 11,
        hdmi2 = 12,
        hdmi3Left = 13,
        hdmi3Right = 14,
        hdmi3 = 15,
        hdmi4Left = 16,
        hdmi4Right = 17,
        hdmi4 = 18,
        bluetooth = 19,
        usb1 = 20,
        usb1Chat = 21,
        usb2 = 22,
        usb4 = 23,
        usb5 = 24,
        usb4Left = 25,
        usb4Right = 26,
        usb5Left = 27,
        usb5Right = 28,
        network1 = 29,
        network2 = 30,
        network3 = 31,
        network4 = 32,
    };

    // An output mix of the audio mixer by its number.
    enum class MixType : int
    {
        stream = 0, // the mix that linked sends follow
        phones1 = 1,
        phones2 = 2,
        monitor = 3,
        recording = 4,
        bluetooth = 5,
        usb1 = 6,
        usb1chat = 7,
        usbsecondary = 8,
        usb3Hosted = 9,
        usb4Hosted = 10,
        hdmiOutputA = 11,
        hdmiOutputB = 12,
        ndi = 13,
        noMix = 14,
    };

    // --- streaming, switching and logo ---

    enum class StreamQuality : int
    {
        low = 0,
        medium = 1,
        high = 2,
    };

    // Default 1; travels as an integer.
    enum class AutoSwitchingMinHold : int
    {
        relaxed = 0,
        neutral = 1,
        fast = 2,
    };

    // Default 1; travels as an integer.
    enum class AutoSwitchingPriority : int
    {
        low = 0,
        medium = 1,
        high = 2,
    };

    enum class LogoJustification : int
    {
        topLeft = 0,
        topRight = 1,
        bottomLeft = 2,
        bottomRight = 3,
    };

    // --- NDI ---

    enum class NDIConnectionType : int
    {
        tcp = 0,
        multicast = 3,
    };

    enum class NDISenderHxType : int
    {
        hx2 = 0,
        hx3 = 1,
    };

    enum class NDISenderVideoCodecType : int
    {
        h264 = 0,
        h265 = 1,
    };

    enum class NDISenderBitrateType : int
    {
        low = 0,
        medium = 1,
        high = 2,
    };

    enum class NDISenderAudioCodecType : int
    {
        aac = 0,
        pcm = 1,
    };

    // --- video inputs ---

    // The source feeding a video input; any other value (default -1) is none.
    enum class VideoSourceType : int
    {
        none = -1,
        hdmi1 = 0,
        hdmi2 = 1,
        hdmi3 = 2,
        hdmi4 = 3,
        uvc1 = 4,
        uvc2 = 5,
        uvc3 = 6,
        uvc4 = 7,
        ndi1 = 8,
        ndi2 = 9,
        ndi3 = 10,
        ndi4 = 11,
    };

    enum class KeyModeType : int
    {
        none = 0,
        chroma = 1,
        luma = 2,
    };

    // The camera controls' enumerations. The record LumaraInfo::NDIPtzInfo
    // derives from this one, so they keep reading as NDIPtzInfo::X.
    struct NDIPtzInfo
    {
        enum class WBModeType : int
        {
            automatic = 0,
            indoor = 1,
            outdoor = 2,
            oneShot = 3,
            manual = 4,
        };
    };
};

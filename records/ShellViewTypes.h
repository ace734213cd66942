// The types of the view state that the main component shares with the pages
// and popups it builds. The pages that read them give the values their
// meaning; only the types and the few values the shell itself names are
// fixed here.
#pragma once

#include <deque>

// The voice effect of a console pad being edited.
enum EffectType : int
{
};
inline constexpr EffectType noEffectEdited = EffectType(6);

// The console configuration pages' tab and selected button.
enum ConfigTabType : int
{
};
enum ConfigButtonType : int
{
};

// The mix that the console's mixer pages show.
enum MixType : int
{
};

// Which of the video console's settings pages is shown; 0 its main page.
enum LumaraUIMode : int
{
};
// Its values by name, in a namespace of their own: plain enumerators named
// Video or System would land in the global namespace.
namespace LumaraUIModes {
inline constexpr LumaraUIMode Home = LumaraUIMode(0), AutoSwitching = LumaraUIMode(1), StreamProfiles = LumaraUIMode(2),
                              Video = LumaraUIMode(3), Audio = LumaraUIMode(4), Network = LumaraUIMode(5),
                              Display = LumaraUIMode(6), System = LumaraUIMode(7);
} // namespace LumaraUIModes

namespace SIPUtils {
// One page of the calling pages' stack. Only identity matters; the home
// page, the incoming call and the session-expiry warning keep the numbers
// the shell and the console's warning use.
enum SIPConfigNav : int
{
    Home = 0,
    MakeACall = 1,
    EnterCode = 2,
    BookEntry = 3,
    DeleteEntry = 4,
    CallAddress = 5,
    IncomingCall = 8,
    IncomingSlotAssign = 9,
    FaderAssign = 10,
    ReplaceSlot = 11,
    Timeout = 12,
    Hosting = 13
};
using SIPNavigation = std::deque<SIPConfigNav>;
} // namespace SIPUtils

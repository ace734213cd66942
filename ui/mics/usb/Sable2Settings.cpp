#include "ui/mics/usb/Sable2Settings.h"

Sable2Settings::Sable2Settings(OrvaneSession& s) : StandInPage(standInHeight), session(s) {}

Sable2Settings::~Sable2Settings() = default;

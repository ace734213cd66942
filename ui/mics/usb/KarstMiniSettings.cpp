#include "ui/mics/usb/KarstMiniSettings.h"

KarstMiniSettings::KarstMiniSettings(OrvaneSession& s) : StandInPage(standInHeight), session(s) {}

KarstMiniSettings::~KarstMiniSettings() = default;

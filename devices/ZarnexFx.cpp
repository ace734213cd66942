#include "devices/ZarnexFx.h"

#include "engine/HidDevices.h"

// Stand-in body until the protocol lands.
ZarnexFx::ZarnexFx(HidDevices& devices, int index) : chainIndex(index), hidDevices(devices) {}

ZarnexFx::~ZarnexFx() = default;

void ZarnexFx::ReadAll() {}

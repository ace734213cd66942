// Which mounted volume is a transmitter's disk.
#pragma once

#include <string>

// The mount path of the FAT volume ("Wireless", "Sedge" or "NO NAME") whose
// volume id is derived from the transmitter's disk identifier text, "" when
// none is mounted.
//
// Stand-in: the derivation (a name-based UUID under the program's namespace
// value) comes with the transmitter disk protocol; until then no volume is
// ever recognised and the answer is always "".
std::string findTransmitterVolume(const std::string& diskIdentifier);

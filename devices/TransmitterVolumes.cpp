/*
 * Answers that no volume matches, whatever identifier is passed.
 */
#include "devices/TransmitterVolumes.h"

std::string findTransmitterVolume(const std::string&)
{
    return {};
}

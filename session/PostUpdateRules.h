// Settings a USB microphone gets back when it returns from an update that
// started on an old firmware (its id is then in the post-update list). Each
// rule writes through the device object's properties, so every value
// reaches the microphone, and takes the id off the list.
#pragma once

#include <vector>

class BrambleUsb;
class LinnetFifthGen;
class OrcaSeries;

void applyOrcaPostUpdate(std::vector<int>& postUpdateIds, OrcaSeries& device, int id);
void applyBramblePostUpdate(std::vector<int>& postUpdateIds, BrambleUsb& device, int id);
// May hand back an input gain for the record's audio input (gainSet true).
void applyLinnetPostUpdate(std::vector<int>& postUpdateIds, LinnetFifthGen& device, int id, float& inputGain,
                           bool& gainSet);

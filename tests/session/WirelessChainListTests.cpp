// The wireless units' chains against lists written out here by hand, one per
// device family, from what each unit is meant to link: the device property,
// the record member and which of them takes the other's value first. The
// tables are not read to make the lists, so a row missing from a table, an
// extra one or one turned round fails here (ChainTests.cpp probes whatever
// the tables hold).
#include "session/DeviceChains.h"
#include "session/WirelessChainTables.h"
#include "tests/session/ChainProbe.h"
#include "tests/session/ChainTestSupport.h"

#include "devices/wireless/WirelessDevices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using chain_probe::Probes;
using chain_test::ChainTest;
using chain_test::link;
using chain_test::oneWay;

// --- the parts several units share: the device property first ---------------

// Every unit's, first.
void baseLinks(Probes& p, WirelessDevice& d, SessionInfo& r)
{
    // The battery level is the unit's own reading, so it runs from the device to the record and
    // nothing set on the record may come back to it. The three rows after it are expected in both
    // directions.
    oneWay(p, "wirelessStatus", d.batteryLevel, r.wirelessStatus);
    link(p, "deviceTime", d.deviceClock, r.deviceTime);
    link(p, "name", d.deviceName, r.name);
    link(p, "deviceSwitch", d.powerToggle, r.deviceSwitch);
}

// Adds five gain and output rows to the four of baseLinks, so a receiver family starts with nine
// entries. The Airlet 2, Minnow, Vesper, Pipit and Corvid II receiver lists all begin here, so a
// row added to this helper is at once demanded of each of their tables.
void receiverLinks(Probes& p, WirelessRxDevice& d, SessionInfo& r)
{
    baseLinks(p, d, r);
    link(p, "outputGainMode", d.outputGainMode, r.outputGainMode);
    link(p, "coarseGain", d.coarseGain, r.coarseGain);
    link(p, "outputFineGain", d.fineGain, r.outputFineGain);
    link(p, "outputPresetGain", d.presetGain, r.outputPresetGain);
    link(p, "receiverSetting", d.outputMode, r.receiverSetting);
}

// The four shared rows come first and two parameters follow, six entries in all. The paired
// transmitter's list does not start from this helper, because it has neither switch and takes
// recordingQuality one way.
void transmitterLinks(Probes& p, WirelessTxDevice& d, SessionInfo& r)
{
    baseLinks(p, d, r);
    link(p, "recordingQuality", d.txParameter6, r.recordingQuality);
    link(p, "transmitterSwitch", d.txParameter7, r.transmitterSwitch);
}

// Unlike the two helpers above it does not bring the shared rows, so a family list has to call
// receiverLinks or transmitterLinks as well. Its place differs too: right after the shared part
// for both Minnow units, the Vesper transmitter and the Sedge, but after the backlight for the
// Vesper receiver.
void levelmateLinks(Probes& p, WirelessLevelmate& d, SessionInfo& r)
{
    link(p, "levelmateMode", d.levelmateMode, r.levelmateMode);
    link(p, "levelmateLevel", d.manualLevel, r.levelmateLevel);
}

// --- each family's list, in its order -----------------------------------------

void airlet2RxList(Probes& p, Airlet2Rx& d, SessionInfo& r)
{
    receiverLinks(p, d, r);
    link(p, "buttonMode", d.buttonMode, r.buttonMode);
    link(p, "backlightLevel", d.backlight, r.backlightLevel);
    link(p, "safetyChannel", d.safetyChannel, r.safetyChannel);
}

void airlet2TxList(Probes& p, Airlet2Tx& d, SessionInfo& r)
{
    transmitterLinks(p, d, r);
    link(p, "recordingMode", d.recordingMode, r.recordingMode);
    link(p, "buttonMode", d.buttonMode, r.buttonMode);
    link(p, "lavGain", d.lavGain, r.lavGain);
    link(p, "ledBrightness", d.ledsBrightness, r.ledBrightness);
}

void minnowRxList(Probes& p, MinnowRx& d, SessionInfo& r)
{
    receiverLinks(p, d, r);
    levelmateLinks(p, d, r);
    link(p, "ledBrightness", d.ledsBrightness, r.ledBrightness);
    link(p, "pairingState", d.pairingState1, r.pairingState);
    link(p, "secondPairingState", d.pairingState2, r.secondPairingState);
    // The record's pairingValue carries the receiver's microphone setting, and pairingSwitch tells
    // whether a split is available. Neither member name leads to its device property, so check
    // both sides before changing a row.
    link(p, "pairingValue", d.receiverMic, r.pairingValue);
    link(p, "pairingSwitch", d.splitAvailable, r.pairingSwitch);
}

void minnowTxList(Probes& p, MinnowTx& d, SessionInfo& r)
{
    transmitterLinks(p, d, r);
    levelmateLinks(p, d, r);
    link(p, "ledBrightness", d.ledsBrightness, r.ledBrightness);
}

// The Airlet 3 receiver's list; its safety channel stays unlinked.
void vesperRxList(Probes& p, VesperRx& d, SessionInfo& r)
{
    // Nine receiver rows, three more, the Levelmate pair and twelve after it make 26 entries. The
    // list is used alone and as the head of vesperRxWithFilterList, so a change here alters what
    // is asked of two tables.
    receiverLinks(p, d, r);
    link(p, "pairingState", d.pairingState1, r.pairingState);
    link(p, "secondPairingState", d.pairingState2, r.secondPairingState);
    link(p, "backlightLevel", d.backlight, r.backlightLevel);
    levelmateLinks(p, d, r);
    link(p, "chargeCaseSwitch4", d.inChargeCase, r.chargeCaseSwitch4);
    link(p, "chargeCaseText", d.chargeCaseId, r.chargeCaseText);
    link(p, "buttonMode", d.buttonMode, r.buttonMode);
    link(p, "routing", d.routing, r.routing);
    link(p, "receiverValueA", d.headsetLevel, r.receiverValueA);
    link(p, "receiverValueB", d.headphoneLevel, r.receiverValueB);
    // The timecode properties are spread over members named after the charge case: timecodeEnabled
    // goes to chargeCaseSwitch1, realTime to chargeCaseSwitch2, timecodeValue to chargeCaseValue
    // and timecodeControl to chargeCaseByte.
    link(p, "chargeCaseSwitch1", d.timecodeEnabled, r.chargeCaseSwitch1);
    link(p, "timecodeFrameRate", d.frameRate, r.timecodeFrameRate);
    link(p, "chargeCaseSwitch2", d.realTime, r.chargeCaseSwitch2);
    link(p, "chargeCaseValue", d.timecodeValue, r.chargeCaseValue);
    link(p, "chargeCaseByte", d.timecodeControl, r.chargeCaseByte);
    link(p, "chargeCaseSwitch3", d.plugInDetect, r.chargeCaseSwitch3);
}

// The Vesper receiver proper adds its high-pass filter.
void vesperRxWithFilterList(Probes& p, VesperRx& d, SessionInfo& r)
{
    vesperRxList(p, d, r);
    // This one row at the end is the whole difference between the two Vesper receiver tables. It
    // uses the first element of highPass, as the transmitters do.
    link(p, "highPass[0]", d.highPassFilter, r.highPass[0]);
}

void vesperTxList(Probes& p, VesperTx& d, SessionInfo& r)
{
    transmitterLinks(p, d, r);
    levelmateLinks(p, d, r);
    link(p, "ledBrightness", d.ledsBrightness, r.ledBrightness);
    link(p, "recordingMode", d.recordingMode, r.recordingMode);
    link(p, "chargeCaseSwitch4", d.inChargeCase, r.chargeCaseSwitch4);
    link(p, "chargeCaseText", d.chargeCaseId, r.chargeCaseText);
    link(p, "dropoutEnabled", d.dropoutEnabled, r.dropoutEnabled);
    link(p, "buttonMode", d.buttonMode, r.buttonMode);
    link(p, "timeoutEnabled", d.timeoutEnabled, r.timeoutEnabled);
    link(p, "highPass[0]", d.highPassFilter, r.highPass[0]);
}

void sedgeList(Probes& p, Sedge& d, SessionInfo& r)
{
    transmitterLinks(p, d, r);
    levelmateLinks(p, d, r);
    link(p, "ledBrightness", d.ledsBrightness, r.ledBrightness);
    link(p, "recordingMode", d.recordingMode, r.recordingMode);
    link(p, "dropoutEnabled", d.dropoutEnabled, r.dropoutEnabled);
    link(p, "buttonMode", d.buttonMode, r.buttonMode);
    link(p, "timeoutEnabled", d.timeoutEnabled, r.timeoutEnabled);
    link(p, "lockMute", d.lockMute, r.lockMute);
    // The three bytes of one command are linked one by one, so each is expected to change without
    // the other two.
    link(p, "dropoutValue1", d.command11Byte0, r.dropoutValue1);
    link(p, "dropoutValue2", d.command11Byte1, r.dropoutValue2);
    link(p, "dropoutValue3", d.command11Byte2, r.dropoutValue3);
    link(p, "highPass[0]", d.highPassFilter, r.highPass[0]);
}

// coarseGain twice: the receiver's, then the first channel's.
void pipitRxList(Probes& p, PipitRx& d, SessionInfo& r)
{
    receiverLinks(p, d, r);
    link(p, "pairingState", d.pairingState1, r.pairingState);
    link(p, "secondPairingState", d.pairingState2, r.secondPairingState);
    link(p, "ledBrightness", d.ledsBrightness, r.ledBrightness);
    link(p, "routing", d.routing, r.routing);
    // The order counts here. receiverLinks has already tied the record's coarseGain to the
    // device's coarseGain, and this later row ties it to outputGain, so the first channel's value
    // is the one that stays when the record is filled.
    link(p, "coarseGain (first channel)", d.outputGain, r.coarseGain);
    link(p, "secondCoarseGain", d.extraOutputGain, r.secondCoarseGain);
}

void corvidIIRxList(Probes& p, CorvidIIRx& d, SessionInfo& r)
{
    // Nothing beyond the nine shared receiver rows; an extra link in this family's table has no
    // counterpart here.
    receiverLinks(p, d, r);
}

void corvidIITxList(Probes& p, CorvidIITx& d, SessionInfo& r)
{
    transmitterLinks(p, d, r);
}

// A transmitter behind a receiver: recording mode, button mode and format
// only from the transmitter, neither switch linked.
void pairedTransmitterList(Probes& p, WirelessTxThruDevice& d, SessionInfo& r)
{
    // The shared rows are written out again because baseLinks would bring deviceSwitch with it. Of
    // the fifteen rows four run one way: the battery, recording mode, button mode and recording
    // quality.
    oneWay(p, "wirelessStatus", d.batteryLevel, r.wirelessStatus);
    link(p, "deviceTime", d.deviceClock, r.deviceTime);
    link(p, "name", d.deviceName, r.name);
    link(p, "lavGain", d.lavGain, r.lavGain);
    link(p, "transmitterProductId", d.productId, r.transmitterProductId);
    link(p, "levelmateMode", d.levelmateMode, r.levelmateMode);
    link(p, "levelmateLevel", d.manualLevel, r.levelmateLevel);
    link(p, "ledBrightness", d.ledsBrightness, r.ledBrightness);
    link(p, "timeoutEnabled", d.timeoutEnabled, r.timeoutEnabled);
    link(p, "lockMute", d.lockMute, r.lockMute);
    link(p, "noiseReduction", d.noiseReduction, r.noiseReduction);
    oneWay(p, "recordingMode", d.recordingMode, r.recordingMode);
    oneWay(p, "buttonMode", d.buttonMode, r.buttonMode);
    oneWay(p, "recordingQuality", d.txParameter6, r.recordingQuality);
    link(p, "highPass[0]", d.highPassFilter, r.highPass[0]);
}

// --- the cases ------------------------------------------------------------------

TEST_F(ChainTest, EveryWirelessFamilyMakesTheLinksOfItsList)
{
    // Each call gives a label, the table under test, the list written here and a maker for a
    // device of the class that list expects.
    familyList("Airlet 2 receiver", chains::airlet2RxLinks, airlet2RxList,
               [&] { return std::make_unique<Airlet2Rx>(table, false); });
    familyList("Airlet 2 transmitter", chains::airlet2TxLinks, airlet2TxList,
               [&] { return std::make_unique<Airlet2Tx>(table); });
    familyList("Minnow receiver", chains::minnowRxLinks, minnowRxList,
               [&] { return std::make_unique<MinnowRx>(table, false, false); });
    familyList("Minnow transmitter", chains::minnowTxLinks, minnowTxList, [&] { return makeMinnowTx(table); });
    familyList("Vesper receiver", chains::vesperRxWithFilterLinks, vesperRxWithFilterList,
               [&] { return std::make_unique<VesperRx>(table, false, false); });
    // The same class as the Vesper receiver, made with its last argument true and held against the
    // list without the filter. A highPass row slipping into this table fails here.
    familyList("Airlet 3 receiver", chains::vesperRxLinks, vesperRxList,
               [&] { return std::make_unique<VesperRx>(table, false, true); });
    familyList("Vesper and Airlet 3 transmitters", chains::vesperTxLinks, vesperTxList,
               [&] { return std::make_unique<VesperTx>(table); });
    familyList("Sedge and Shrike", chains::sedgeLinks, sedgeList, [&] { return std::make_unique<Sedge>(table); });
    familyList("Pipit receiver", chains::pipitRxLinks, pipitRxList,
               [&] { return std::make_unique<PipitRx>(table, false, false); });
    // One table and one list serve both Pipit forms, so the row for extraOutputGain must hold
    // whether the last constructor argument is false or true.
    familyList("Pipit camera receivers", chains::pipitRxLinks, pipitRxList,
               [&] { return std::make_unique<PipitRx>(table, false, true); });
    familyList("KELMLink receiver", chains::corvidIIRxLinks, corvidIIRxList,
               [&] { return std::make_unique<CorvidIIRx>(table, false); });
    familyList("KELMLink transmitter", chains::corvidIITxLinks, corvidIITxList,
               [&] { return std::make_unique<CorvidIITx>(table); });
}

// Through the session's own chain and unchain of such a record, whose slots
// come on top of the links.
TEST_F(ChainTest, APairedTransmitterMakesTheLinksOfItsList)
{
    // The record gets its identity before it is chained, because the session's slots note an
    // edited transmitter by its uid.
    record.uid = BaseSessionInfo::UID(BaseSessionInfo::PairedTx1, 77);
    VesperRx receiver(table, false, false);
    // The transmitter belongs to the receiver and tx is just a reference into it, so the receiver
    // has to live until run has unchained the record.
    WirelessTxThruDevice& tx = *receiver.throughTransmitters[0];
    Property_Base<std::vector<BaseSessionInfo::UID>> changed;
    std::vector<BaseSessionInfo::UID> pending;

    Probes listed;
    pairedTransmitterList(listed, tx, record);
    // The table is held against the list first. The run below then goes through the session's own
    // functions with the same list, so a link that is in the table but is lost on that path still
    // shows.
    expectTableHolds(chains::pairedTransmitterLinks, tx, record, listed);
    const auto chainIt = [&] { ChainWirelessTxThru(record, tx, changed, pending); };
    const auto unchainIt = [&] { UnchainWirelessTxThru(record, &tx); };
    run(listed, chainIt, unchainIt);
}

} // namespace

/*
 * Binds the references a tile works on and builds one object itself, a CurrentChannel on the same
 * client; the pairing controls and the source record start empty.
 */
#include "ui/console/channels/SourceBlockMxBase.h"

#include "session/OrvanePropertyEngine.h"
#include "sync/devices/Tidel.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "ui/console/channels/TilePlateButton.h"
#include "ui/console/kit/labels/MultilineLabel.h"

SourceBlockMxBase::SourceBlockMxBase(SyncMultiClient& c, ProcessingProperties& source, ProcessingProperties& hosted,
                                     Property_Base<bool>& usb2, Property_Base<bool>& gain, Property_Base<bool>& offset,
                                     Property_Base<juce::Colour>& colour, MxSyncTypes::Radio& r)
    : client(c),
      currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(c)),
      sourceModel(source),
      hostedModel(hosted),
      inputColour(colour),
      radio(r),
      usb2Selected(usb2),
      hostedGain(gain),
      hostedOffset(offset)
{
}

// Defined here because destroying the unique_ptr members needs their full types, which the header
// only forward declares.
SourceBlockMxBase::~SourceBlockMxBase() = default;

/*
 * Draws one phone-book entry as a button and keeps its caption in step with the synced record. The
 * constructor subscribes to name and address and fills the caption through the same handler that
 * later changes use; painting then works from the stored caption and colour without reading the
 * entry. A row built without an entry subscribes to nothing and keeps its fixed text.
 */
#include "ui/console/calling/placing/SIPPhoneBookItem.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/UIColours.h"

namespace {
constexpr float heldDarkening = 0.4f;
}

SIPPhoneBookItem::SIPPhoneBookItem(std::shared_ptr<MxSyncTypes::SIPPhoneBookEntry> e)
    : juce::Button({}), entry(std::move(e))
{
    setOpaque(false);
    caption.setJustification(juce::Justification::centred);
    caption.setWordWrap(juce::AttributedString::byWord);
    if (entry != nullptr)
    {
        entry->entryName.AddListener(this);
        entry->phoneBookCallAddress.AddListener(this);
        OnChanged(entry->entryName);
    }
    else
    {
        caption.append("Empty", getAppFont(0, 1.0f).withPointHeight(16.0f));
        textColour = GetUIColour(64).darker(heldDarkening);
        // Applied to the whole text, since the append above gave no colour.
        caption.setColour(textColour);
    }
}

SIPPhoneBookItem::~SIPPhoneBookItem()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The entry is shared and may outlive the row, so it must not keep a pointer to it.
    if (entry != nullptr)
    {
        entry->phoneBookCallAddress.RemoveListener(this);
        entry->entryName.RemoveListener(this);
    }
}

// Either property can trigger this, so the argument is ignored and both lines are rebuilt. With an
// empty name the address still stands on the second line.
void SIPPhoneBookItem::OnChanged(SyncPropertyBase<juce::String>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    caption.clear();
    textColour = GetUIColour(64);
    caption.append(shownDeviceText(entry->entryName.Get()), getAppFont(1, 1.0f).withPointHeight(16.0f), textColour);
    caption.append("\n");
    caption.append(shownDeviceText(entry->phoneBookCallAddress.Get()), getAppFont(0, 1.0f).withPointHeight(16.0f),
                   textColour);
    repaint();
}

void SIPPhoneBookItem::paintButton(juce::Graphics& g, bool, bool down)
{
    // Darkening by 0.4 divides the channels by 1.4, so 255 becomes 182. An empty row's text,
    // already darkened once, gets darker again while held.
    auto shade = [down](juce::Colour c) { return down ? c.darker(heldDarkening) : c; };
    g.setGradientFill(
        juce::ColourGradient::vertical(shade(GetUIColour(137)), 0.0f, shade(GetUIColour(138)), float(getHeight())));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    // A copy is recoloured, so the held shade does not remain in the stored caption after release.
    auto shown = caption;
    shown.setColour(shade(textColour));
    shown.draw(g, getLocalBounds().toFloat());
}

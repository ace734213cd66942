/*
 * Keeps a painted summary of a console's first disk in step with the model. A change of the
 * selected console makes OnTargetChanged swap its signal connections, and a change of the disk's
 * presence, name or sizes then runs UpdateUsageText. That method copies the values into plain
 * members and asks for a repaint, so paint reads just those members and never the session.
 * mediaStorageName is a free function, open to other texts that name a storage.
 */
#include "ui/lumara/media/MediaStorageHeader.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/media/FormatByteSize.h"

#include <algorithm>

namespace {

// A storage card with four contacts at its right edge, 15 x 12.
constexpr const char* cardIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="12" viewBox="0 0 15 12">
<path fill="#1FD6EF" fill-rule="evenodd" d="M0 1a1 1 0 0 1 1-1h9l3 3v8a1 1 0 0 1-1 1H1a1 1 0 0 1-1-1zm1.5 0.5v9h10V3.6L9.4 1.5z"/>
<rect fill="#1FD6EF" x="13.5" y="3.5" width="1.5" height="1"/><rect fill="#1FD6EF" x="13.5" y="5.5" width="1.5" height="1"/>
<rect fill="#1FD6EF" x="13.5" y="7.5" width="1.5" height="1"/><rect fill="#1FD6EF" x="13.5" y="9.5" width="1.5" height="1"/>
</svg>)svg";

} // namespace

juce::String mediaStorageName(const juce::String& diskName, int boardModel)
{
    if (diskName.isNotEmpty())
        return diskName;
    return boardModel == 0 ? "MICRO SD" : "MEDIA STORAGE";
}

// The session and the property are held by reference, so both must outlive the header.
MediaLibraryPanel::uSDComponent::uSDComponent(Session& d, Property_Base<BaseSessionInfo::UID>& s)
    : devices(d), selected(s), icon(createDrawableFromSvg(cardIcon))
{
    targetConnection = selected.changed.connect([this](const BaseSessionInfo::UID& uid) { OnTargetChanged(uid); });
}

MediaLibraryPanel::uSDComponent::~uSDComponent()
{
    // The target goes first, so no change of console can fill diskConnections again while they are
    // dropped. The lambdas capture this.
    targetConnection.disconnect();
    while (!diskConnections.empty())
        diskConnections.pop_back();
}

void MediaLibraryPanel::uSDComponent::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The old console's connections must go before the new ones are made, or its disk would go on
    // triggering updates here.
    while (!diskConnections.empty())
        diskConnections.pop_back();
    // No console means no disk to look up.
    if (uid.isNone())
        return;
    auto& disk = GetLumaraInfo(devices, uid).disks[0];
    // Generic because the four properties carry different value types. The value is ignored:
    // UpdateUsageText reads the whole disk afresh.
    const auto update = [this](const auto&) { UpdateUsageText(); };
    diskConnections.emplace_back(disk.present.changed.connect(update));
    diskConnections.emplace_back(disk.name.changed.connect(update));
    diskConnections.emplace_back(disk.size1.changed.connect(update));
    diskConnections.emplace_back(disk.size2.changed.connect(update));
    UpdateUsageText();
}

void MediaLibraryPanel::uSDComponent::UpdateUsageText()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The console comes from the property, not from OnTargetChanged's argument, so the property
    // must already hold the uid that was passed there.
    const auto uid = selected.get();
    const auto& disk = GetLumaraInfo(devices, uid).disks[0];
    cardPresent = disk.present.get();
    // Without a card the texts and the fraction keep their last values, which paint does not reach
    // in that state.
    if (cardPresent)
    {
        const auto total = disk.size1.get(), used = disk.size2.get();
        titleText = mediaStorageName(shownDeviceText(disk.name.get()),
                                     static_cast<int>(devices.GetDevice(uid).lumaraModel.get()));
        // A disk that reports a total of 0 counts as empty, which avoids a division by zero.
        usedFraction = total == 0 ? 0.0f : static_cast<float>(used) / static_cast<float>(total);
        usageText = FormatByteSize(used) + " of " + FormatByteSize(total) + " used";
    }
    repaint();
}

void MediaLibraryPanel::uSDComponent::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Keeps each area inside the header and its size from going negative. At a width of 20 the
    // title's width would be -12; it becomes 0 and nothing is drawn.
    const auto clip = [&](int x, int y, int width, int height) {
        return juce::Rectangle<int>(x, y, std::max(0, width), std::max(0, height)).getIntersection({ 0, 0, w, h });
    };
    if (!cardPresent)
    {
        g.setColour(juce::Colour(textColour));
        g.setFont(GetLumaraFont(14.5f));
        g.drawText("PLEASE INSERT A MICRO SD", clip(0, 0, w, 13), juce::Justification::centredLeft, true);
        g.drawText("CARD TO IMPORT MEDIA", clip(0, 19, w, 13), juce::Justification::centredLeft, true);
        return;
    }
    if (icon != nullptr)
        icon->drawWithin(g, clip(3, 0, 16, 13).toFloat(), juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colour(titleColour));
    g.setFont(GetLumaraFont(16.0f));
    g.drawText(titleText, clip(29, 0, w - 32, 13), juce::Justification::centredLeft, true);
    const int track = std::max(0, w - 6);
    g.setColour(juce::Colour(trackColour));
    g.fillRect(clip(3, 16, track, 4));
    // Clamped before the conversion: used far above total (or a size of
    // 2^64 - 1) must not overflow the int.
    const int fill = static_cast<int>(std::clamp(usedFraction, 0.0f, 1.0f) * static_cast<float>(track));
    // The colour goes by the unclamped fraction. With a track of 200, a fraction of 0.5 fills 100
    // pixels in the normal colour, and 1.3 fills all 200 in the full colour.
    g.setColour(juce::Colour(usedFraction >= 0.9f ? fullColour : fillColour));
    g.fillRect(clip(3, 16, std::min(track, fill), 4));
    g.setColour(juce::Colour(textColour));
    g.setFont(GetLumaraFont(14.0f));
    g.drawText(usageText, clip(3, 25, w - 6, 12), juce::Justification::centredLeft, true);
}

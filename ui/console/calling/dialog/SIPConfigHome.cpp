/*
 * Three slot tiles stand above a separator and a foot row with two buttons. The tiles get the
 * shared calling record, page stack and slot selection and work on their own from there; this page
 * only places them. Hosting pushes a page on the stack, while Advanced closes the dialog and moves
 * the main window to the settings. Both buttons follow one synced flag, read at construction and
 * again on each change.
 */
#include "ui/console/calling/dialog/SIPConfigHome.h"

#include "common/ThreadChecks.h"
#include "sync/records/CallingRecords.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/ResetSIPNavigation.h"
#include "ui/console/calling/dialog/ParloSlot.h"
#include "ui/console/kit/buttons/BasicMxButton.h"

namespace {
// Where "Advanced" leads: the console settings, tab "System", entry "Parlo".
constexpr int settingsMode = 4;
constexpr int systemTab = 2;
constexpr int callingEntry = 17;

std::unique_ptr<BasicMxButton> footButton(const char* text)
{
    return std::make_unique<BasicMxButton>(text, false, GetUIColour(64), GetUIColour(112), GetUIColour(112), 13.0f);
}
} // namespace

SIPConfigHome::SIPConfigHome(SyncMultiClient& client, sigslot::signal<bool>& showRequest,
                             Property_Base<MXSUIMode>& uiMode, Property_Base<ConfigTabType>& configTab,
                             Property_Base<ConfigButtonType>& configButton,
                             Property_Base<SIPUtils::SIPNavigation>& navigation, Property_Base<int>& selectedCallSlot,
                             MxSyncTypes::SIPCalling& c, Clock& clock)
    : calling(c)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    advanced = footButton("Advanced");
    hosting = footButton("Hosting");
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i] = std::make_unique<ParloSlot>(SIPUtils::firstCallingSource + int(i), client, showRequest, calling,
                                               navigation, selectedCallSlot, clock);
    setOpaque(false);
    // Both click handlers capture the constructor's reference arguments, so those objects must
    // outlive the buttons.
    hosting->onClick = [&navigation] { PushSIPNavigation(navigation, SIPUtils::SIPConfigNav::Hosting); };
    advanced->onClick = [&showRequest, &uiMode, &configTab, &configButton] {
        showRequest(false);
        uiMode.set(MXSUIMode(settingsMode));
        configTab.set(ConfigTabType(systemTab));
        configButton.set(ConfigButtonType(callingEntry));
    };
    addAndMakeVisible(*advanced);
    addAndMakeVisible(*hosting);
    for (auto& slot : slots)
        addAndMakeVisible(*slot);
    calling.sipCallHostingToggleEnabled.AddListener(this);
    // Brings the buttons in line with the value the flag already holds.
    OnChanged(calling.sipCallHostingToggleEnabled);
}

SIPConfigHome::~SIPConfigHome()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The record belongs to the owner and outlives this page, so it must not keep a pointer to it.
    calling.sipCallHostingToggleEnabled.RemoveListener(this);
}

void SIPConfigHome::OnChanged(SyncPropertyBase<bool>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&property != &calling.sipCallHostingToggleEnabled)
        return;
    const bool allowed = property.Get();
    for (auto* b : { hosting.get(), advanced.get() })
    {
        b->setEnabled(allowed);
        b->setAlpha(allowed ? 1.0f : 0.4f);
    }
}

void SIPConfigHome::paint(juce::Graphics& g)
{
    g.setColour(GetUIColour(70));
    g.fillRect(separator);
}

void SIPConfigHome::resized()
{
    const int w = getWidth(), h = getHeight();
    const int column = w / 3;
    const int c = int(float(column) * 0.9f);
    // Multiplies before dividing, so rounding does not add up across the columns. At w = 900 each
    // item is 270 wide and they start at 15, 315 and 615.
    auto centredIn = [&](int third) { return third * w / 3 + (column - c) / 2; };
    const int strip = std::min(h, 75);
    const int buttonY = h - strip + (strip - 45) / 2;
    advanced->setBounds(centredIn(0), buttonY, c, 45);
    hosting->setBounds(centredIn(1), buttonY, c, 45);
    // Counts upward from the foot row: at h = 500 the separator lies at 423 and the tiles start at
    // 173.
    int f = h - strip;
    f -= std::min(f, 2);
    const int separatorWidth = int(float(w) * 0.96f);
    separator = { (w - separatorWidth) / 2, f, separatorWidth, 2 };
    // With less than 250 of room the tiles keep their height and overflow equally above and below:
    // f = 200 gives -25.
    const int rowY = f >= 250 ? f - 250 : (f - 250) / 2;
    for (int i = 0; i < 3; ++i)
        slots[size_t(i)]->setBounds(centredIn(i), rowY, c, 250);
}

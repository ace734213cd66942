/*
 * Keeps one set of processing controls bound to whichever of two models the selected input uses. A
 * change of the input, the hosted device code or the advanced flag runs Update, which cuts the old
 * links, picks the model, chains its processing flag to the bypass button and follows that flag to
 * dim the controls. Clicks on the toggle just write properties; the visible change comes back
 * through Update.
 */
#include "ui/console/processing/tab/SourceProcessingTd.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "session/OrvanePropertyEngine.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/widgets/ConfigRotarySlider.h"
#include "ui/console/processing/tab/ProcessingBasicControls.h"
#include "ui/console/processing/tab/ProcessingTabs.h"

namespace {

juce::Colour scaled(juce::Colour c, float f)
{
    const auto s = [f](juce::uint8 v) { return juce::uint8(int(float(v) * f)); };
    return juce::Colour(s(c.getRed()), s(c.getGreen()), s(c.getBlue()), c.getAlpha());
}

} // namespace

SourceProcessingTd::SourceProcessingTd(SyncMultiClient& c, ProcessingProperties& first, ProcessingProperties& second,
                                       MxSyncTypes::FxPresets& p, sigslot::signal<>& reset,
                                       Property_Base<BaseSessionInfo::UID>& device, Property_Base<int>& input,
                                       Property_Base<bool>& leave, Property_Base<bool>& advancedFlag,
                                       Property_Base<int>& code, Property_Base<ChannelProcessorType>& processorType,
                                       Clock& clock, ProcessingAdvancedControls::Foreground foreground)
    : SourceProcessing(c, first, second, code, p, reset, device),
      selectedInput(input),
      leaveAdvancedRequest(leave),
      advanced(advancedFlag)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    advancedToggle = std::make_unique<AdvancedToggleButton>(advanced);
    bypassButton = std::make_unique<ProcessingBypassButton>();
    basicControls = std::make_unique<ProcessingBasicControlsTd>(selectedInput, first, second);
    advancedControls = std::make_unique<ProcessingAdvancedControlsTd>(selectedInput, processorType, first, second, code,
                                                                      clock, std::move(foreground));
    advancedToggle->addListener(this);
    addAndMakeVisible(*advancedToggle);
    // Added hidden, because Update decides which of them show for the current input and mode.
    for (juce::Component* child :
         std::initializer_list<juce::Component*> { bypassButton.get(), basicControls.get(), advancedControls.get() })
        addChildComponent(child);

    // The new input's stored advanced flag is taken over before Update shows the controls. Update
    // is also called directly, since the model can differ even where the flag is the same.
    connections.emplace_back(selectedInput.changed.connect([this](int i) {
        auto& model = i == 6 ? hostedModel : channelModel;
        advanced.set(model.channel.dsp.advanced.get());
        Update();
    }));
    connections.emplace_back(hostedDeviceCode.changed.connect([this](int) { Update(); }));
    connections.emplace_back(advanced.changed.connect([this](bool) { Update(); }));
    // Must follow the connections: on input 6 this call can switch advanced on and return early,
    // and the slot above then does the linking.
    Update();
}

SourceProcessingTd::~SourceProcessingTd()
{
    // The models outlive the panel but the bypass button does not, so the chain is cut while both
    // ends exist.
    Unlink();
    connections.clear();
}

// Which model was linked is not recorded, so both are unchained. unchain therefore also gets pairs
// that are not chained, as in the constructor's first Update.
void SourceProcessingTd::Unlink()
{
    for (ProcessingProperties* model : { &channelModel, &hostedModel })
        unchain(model->channel.dsp.processing, bypassButton->bypassed);
    enabledConnection.disconnect();
}

void SourceProcessingTd::Update()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    Unlink();
    basicControls->setVisible(!advanced.get());
    advancedControls->setVisible(advanced.get());
    const int i = selectedInput.get();
    ProcessingProperties* model = nullptr;
    if (i == 6)
    {
        model = &hostedModel;
        const int code = hostedDeviceCode.get();
        // On input 6, code 74 gives an enabled toggle and a visible switch; code 75 dims the
        // toggle, hides the switch and forces advanced on.
        const bool basicMode = code == 74 || code == 84;
        advancedToggle->setEnabled(basicMode);
        advancedToggle->setAlpha(basicMode ? 1.0f : 0.4f);
        bypassButton->setVisible(basicMode);
        if (!basicMode && !advanced.get())
        {
            // The change runs Update again, which links the switch.
            advanced.set(true);
            return;
        }
    }
    else if (i >= 0 && i <= 3)
    {
        model = &channelModel;
        advancedToggle->setEnabled(true);
        advancedToggle->setAlpha(1.0f);
        bypassButton->setVisible(true);
    }
    // Inputs 4 and 5 and values outside 0 to 6 have no model here, so the switch stays unlinked.
    if (model == nullptr)
        return;
    chain(model->channel.dsp.processing, bypassButton->bypassed);
    // This slot handles later changes; the lines after it apply the present value in the same way,
    // so the two must be kept alike.
    enabledConnection = model->channel.dsp.processing.changed.connect([this](bool e) {
        for (auto& knob : basicControls->knobs)
            knob->setEnabled(e);
        basicControls->setAlpha(e ? 1.0f : 0.4f);
        advancedControls->SetDisabled(!e);
    });
    const bool e = model->channel.dsp.processing.get();
    for (auto& knob : basicControls->knobs)
        knob->setEnabled(e);
    basicControls->setAlpha(e ? 1.0f : 0.4f);
    advancedControls->SetDisabled(!e);
}

void SourceProcessingTd::buttonClicked(juce::Button* b)
{
    if (b != advancedToggle.get())
        return;
    // On inputs other than 6 a click in advanced mode leaves the flag as it is and merely raises
    // the request.
    if (!advanced.get())
        advanced.set(true);
    else if (selectedInput.get() == 6)
        advanced.set(false);
    else
        leaveAdvancedRequest.set(true);
}

// Height is dealt out from the header, then the toggle, then the switch, each at most 46, and the
// controls get the rest. At 300 by 600 the header ends at 46, the controls run to 508, the switch
// to 554 and the toggle to 600; the switch takes the middle 100 pixels. When height runs short the
// controls and the switch shrink to nothing first.
void SourceProcessingTd::resized()
{
    const int w = getWidth(), h = getHeight();
    const int b = std::min(h, 46);
    headerArea = { 0, 0, w, b };
    int r = h - b;
    const int t = std::min(r, 46);
    r -= t;
    advancedToggle->setBounds(0, b + r, w, t);
    const int u = std::min(r, 46);
    bypassButton->setBounds(w / 3, b + r - u, std::max(0, w - 2 * (w / 3)), std::max(0, u));
    basicControls->setBounds(0, b, w, r - u);
    advancedControls->setBounds(0, b, w, r - u);
}

void SourceProcessingTd::paint(juce::Graphics& g)
{
    const auto area = headerArea.toFloat();
    juce::Path path;
    // The four flags round the two top corners and leave the bottom ones square.
    path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), 4.0f, 4.0f, true, true, false,
                             false);
    g.setGradientFill(juce::ColourGradient(scaled(GetUIColour(121), 0.8333333f), 0.0f, area.getY(), GetUIColour(122),
                                           0.0f, area.getBottom(), false));
    g.fillPath(path);
    g.setColour(GetUIColour(64));
    g.setFont(getAppFont(0, 15.0f));
    g.drawText(TRANS("Processing"), headerArea, juce::Justification::centred, true);
}

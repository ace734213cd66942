/*
 * Shows the title of the current processor between two arrows that change it. An arrow only sets
 * the type property; the title follows from that property's changed signal, so changes made
 * elsewhere show up the same way. The subclasses add nothing but the rule for hiding the arrows,
 * each from its own sources, and apply it through ShowArrows.
 */
#include "ui/console/processing/processors/ZarnexProcessorSelector.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"

#include <algorithm>
#include <limits>

ZarnexProcessorSelectorBase::IncrementButton::IncrementButton(bool next) : juce::Button({}), isNext(next)
{
    setOpaque(false);
    arrow.setUsingNonZeroWinding(true);
    setDescription(juce::translate(next ? "Next processor" : "Previous processor"));
}

void ZarnexProcessorSelectorBase::IncrementButton::resized()
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The tip lies on the side the arrow points to: at 14 by 23, next runs from (14, 11.5) to (0,
    // 0) and (0, 23), and previous is its mirror image.
    const float apex = isNext ? w : 0.0f;
    const float base = isNext ? 0.0f : w;
    // Without this, each resize would add another triangle to the ones already in the path.
    arrow.clear();
    arrow.startNewSubPath(apex, h / 2.0f);
    arrow.lineTo(base, 0.0f);
    arrow.lineTo(base, h);
    arrow.closeSubPath();
}

void ZarnexProcessorSelectorBase::IncrementButton::paintButton(juce::Graphics& g, bool, bool down)
{
    g.setColour(juce::Colour(down ? 0xff87b600 : 0xffbdff00));
    g.fillPath(arrow);
}

juce::String ZarnexProcessorSelectorBase::TitleOf(ChannelProcessorType t)
{
    switch (t)
    {
        case ChannelProcessorType::HighPass: return "HIGH-PASS FILTER";
        case ChannelProcessorType::DeEsser: return "DE-ESSER";
        case ChannelProcessorType::NoiseGate: return "NOISE GATE";
        // The outer spaces belong to the key that translate looks up, so trimming them here would
        // miss a translation stored under this text.
        case ChannelProcessorType::Compressor: return " COMPRESSOR ";
        case ChannelProcessorType::Equaliser: return "EQUALIZER";
        case ChannelProcessorType::Exciter: return "EXCITER";
        case ChannelProcessorType::Panning: return "PANNING";
        case ChannelProcessorType::None: break;
    }
    return {};
}

ZarnexProcessorSelectorBase::ZarnexProcessorSelectorBase(Property_Base<ChannelProcessorType>& processor)
    : type(processor)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    setOpaque(false);
    // Wraps by remainder: −3 steps to −2, a negative value back to 6.
    previous.onClick = [this] {
        const int v = static_cast<int>(type.get());
        type.set(static_cast<ChannelProcessorType>(v <= 0 ? 6 : v - 1));
    };
    next.onClick = [this] {
        const int v = static_cast<int>(type.get());
        // The largest int is caught first because adding 1 to it would overflow, which is
        // undefined for a signed int. In the normal range 6 steps to 0.
        type.set(static_cast<ChannelProcessorType>(v == std::numeric_limits<int>::max() ? 0 : (v + 1) % 7));
    };
    addAndMakeVisible(previous);
    addAndMakeVisible(next);
    title.setOpaque(false);
    title.setFont(getAppFont(0, 16.0f).withPointHeight(16.0f));
    title.setEditable(false, false, false);
    // The label is left out of the accessibility tree; OnProcessorTypeChanged puts the same text
    // into the strip's description.
    title.setAccessible(false);
    title.setJustificationType(juce::Justification::centred);
    title.setColour(juce::Label::textColourId, juce::Colour(0xffbdff00));
    addAndMakeVisible(title);
    typeConnection = type.changed.connect([this](ChannelProcessorType t) { OnProcessorTypeChanged(t); });
    // Fills in the title for the present type, since the connection reports later changes only.
    OnProcessorTypeChanged(type.get());
}

ZarnexProcessorSelectorBase::~ZarnexProcessorSelectorBase()
{
    typeConnection.disconnect();
}

void ZarnexProcessorSelectorBase::OnProcessorTypeChanged(ChannelProcessorType t)
{
    // The untranslated title is tested, so a value without one leaves the label alone, and the
    // description below repeats the text still shown.
    if (const auto text = TitleOf(t); text.isNotEmpty())
        title.setText(juce::translate(text), juce::dontSendNotification);
    setDescription(title.getText());
    repaint();
}

void ZarnexProcessorSelectorBase::ShowArrows(bool show)
{
    next.setVisible(show);
    previous.setVisible(show);
}

void ZarnexProcessorSelectorBase::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff000000));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 6.0f);
}

void ZarnexProcessorSelectorBase::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int inner = std::max(w - 20, 0);
    const int inset = (h - 23) / 2;
    // Taking the inset off twice keeps the arrows vertically centred: they are 23 high in a strip
    // of odd height and 24 in an even one, for example inset 8 in a height of 40.
    const int ah = std::max(h - 2 * inset, 0);
    // In a narrow strip the previous arrow takes its width first, then the next arrow, and the
    // title gets the rest. At width 200 the arrows start at 10 and 176, with a title of 152
    // between them; at width 40 they get 14 and 6 and the title nothing.
    const int p = std::min(inner, 14);
    const int n = std::min(inner - p, 14);
    previous.setBounds(10, inset, p, ah);
    next.setBounds(10 + inner - n, inset, n, ah);
    title.setBounds(10 + p, 0, inner - p - n, std::max(h, 0));
}

ZarnexProcessorSelectorMx::ZarnexProcessorSelectorMx(Property_Base<ChannelProcessorType>& processor,
                                                     SyncMultiClient& client, Property_Base<bool>& hosted,
                                                     Property_Base<bool>& usb2)
    : ZarnexProcessorSelectorBase(processor),
      currentChannel(std::make_unique<MxSyncTypes::CurrentChannel>(client)),
      hostedDevice(hosted),
      usb2Source(usb2)
{
    hostedLink = hostedDevice.changed.connect([this](bool) { ApplyRule(); });
    usb2Link = usb2Source.changed.connect([this](bool) { ApplyRule(); });
    currentChannel->selectedChannel.AddListener(this);
    // Run by hand once for the initial state. With no channel selected it does nothing, and the
    // arrows stay visible as the base made them until a flag changes or a channel is selected.
    OnChanged(currentChannel->selectedChannel);
}

ZarnexProcessorSelectorMx::~ZarnexProcessorSelectorMx()
{
    // The listener has to come off before the reset, because the property it is registered with
    // belongs to currentChannel.
    currentChannel->selectedChannel.RemoveListener(this);
    currentChannel.reset();
}

void ZarnexProcessorSelectorMx::ApplyRule()
{
    // The same two flags make ZarnexProcessorPowerMx edit its second bundle, so the two conditions
    // have to stay in step.
    ShowArrows(!(hostedDevice.get() && usb2Source.get()));
}

void ZarnexProcessorSelectorMx::OnChanged(SyncPropertyBase<int>& property)
{
    if (&property == &currentChannel->selectedChannel && property.Get() >= 0)
        ApplyRule();
}

ZarnexProcessorSelectorTd::ZarnexProcessorSelectorTd(Property_Base<ChannelProcessorType>& processor,
                                                     Property_Base<int>& channel)
    : ZarnexProcessorSelectorBase(processor)
{
    // Hides the arrows for channel value 6, the value for which ZarnexProcessorPowerTd picks its
    // second bundle.
    channelLink = channel.changed.connect([this](int c) { ShowArrows(c != 6); });
}

// The channel configuration page of the two mixer consoles: the channel the
// console has selected, its page dots, previous and next arrows, the colour
// button with its colour selector, and two panels (the input setup and the
// processing tab, installed by the owner) that give way to the processor or
// the effects page. Only the page of the device on show reacts to the
// console. The page, its colour selector and its records follow another
// source on the bound channel as well as another selection, so that a colour
// pick always lands on the source on show. Message thread.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/kit/looks/ColorsSliderLookAndFeel.h"
#include "ui/processing/ProcessingTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class BackArrowButton;
class CloseWindowButton;
class MxDialogPopup;
class PageDotsBase;
struct GUIInfo;
struct ProcessingProperties;
namespace MxSyncTypes {
struct Channel;
class CurrentChannel;
struct InputSource;
} // namespace MxSyncTypes

class ChanConfigCompBase : public juce::Component,
                           public juce::Button::Listener,
                           public SyncPropertyBase<InputSourceType>::Listener,
                           public SyncPropertyBase<int>::Listener,
                           public SyncPropertyBase<InputModeType>::Listener
{
public:
    using UID = BaseSessionInfo::UID;
    using ButtonActions = std::array<std::function<void()>, 2>;
    static constexpr int channelCount = 9;
    static constexpr int noProcessorPage = -1, noEffectsPage = 2;

    // The channel colour palette: inputs 1 to 4's own colours, then the
    // twelve every source may take.
    static const std::array<juce::Colour, 16>& Palette();

    // The palette icon and a swatch of the selected source's colour.
    class ColorPickButton final : public juce::Button, public SyncPropertyBase<int>::Listener
    {
    public:
        ColorPickButton(SyncMultiClient& client, MxSyncTypes::CurrentChannel& channel);
        ~ColorPickButton() override;

        void resized() override;
        void paintButton(juce::Graphics& g, bool over, bool down) override;
        void OnChanged(SyncPropertyBase<int>& property) override;
        void ShowChannel(int channel);
        void SetColour(juce::Colour c);

        SyncMultiClient& client;
        MxSyncTypes::CurrentChannel& currentChannel;
        juce::Rectangle<int> swatchArea, iconArea;
        juce::Colour colour;
    };

    // The swatches the selected source may take; a move writes the source's
    // colour and tells the page. Positioned silently: placing it never
    // writes.
    class ColorPickSlider final : public juce::Component,
                                  public juce::Slider::Listener,
                                  public SyncPropertyBase<int>::Listener,
                                  public SyncPropertyBase<InputSourceType>::Listener
    {
    public:
        ColorPickSlider(SyncMultiClient& client, MxSyncTypes::CurrentChannel& channel,
                        sigslot::signal_st<juce::Colour>& colourChanged);
        ~ColorPickSlider() override;

        void paint(juce::Graphics& g) override;
        void resized() override;
        void sliderValueChanged(juce::Slider* s) override;
        void OnChanged(SyncPropertyBase<int>& property) override;
        void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
        // Puts the slider on the source's colour, entry 0 when unlisted.
        void ShowSourceColour();

        SyncMultiClient& client;
        MxSyncTypes::CurrentChannel& currentChannel;
        sigslot::signal_st<juce::Colour>& colourChanged;
        std::unique_ptr<MxSyncTypes::Channel> channelRecord;
        std::unique_ptr<MxSyncTypes::InputSource> sourceRecord;
        ColorsSliderLookAndFeel lookAndFeel;
        juce::Slider slider;

    private:
        void BindSource();
    };

    // type: 1 the flagship console, 2 the compact one. The processing
    // arguments go unchanged to the processor page.
    ChanConfigCompBase(int type, SyncMultiClient& client, sigslot::signal<bool>& windowShown,
                       MxSyncTypes::CurrentChannel& channel, Property_Base<UID>& currentDevice,
                       Property_Base<bool>& flagA, GUIInfo& gui, Property_Base<bool>& sourceIsUsb2,
                       ProcessingProperties& channelProcessing, ProcessingProperties& hostedProcessing,
                       Property_Base<bool>& usb2HostFlag, Property_Base<bool>& flagD,
                       Property_Base<bool>& interactionFlag);
    ~ChanConfigCompBase() override;

    void buttonClicked(juce::Button* b) override;
    void OnChanged(SyncPropertyBase<InputSourceType>& property) override;
    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<InputModeType>& property) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    virtual void UpdateView();
    // The source's picture and badge for the bound channel, in the source's
    // colour.
    virtual void UpdateSourceImage();
    void RecolourSourceImages(juce::Colour c);
    // The picture for the bound source in its colour, and the layout.
    void RefreshSourceImage();
    void BindChannel();
    void UnbindChannel();
    // Whether the page's console model has the channel.
    virtual bool HasChannel(int channel) const;
    // A channel of the model fed by one of the console's sources.
    bool Steppable(int channel) const;
    void SelectPreviousChannel();
    void SelectNextChannel();
    void ToggleColourSelector();
    void OnColourChanged(juce::Colour c);
    // What the back button does. Not through the button: a click JUCE
    // flashes keeps a 100 ms timer running until the button next paints,
    // which a hidden page's never does.
    void BackToMainView();
    void OnHostedDeviceChanged(int productId);
    // What the close button does: hides the window and clears the console's
    // channel selection, unless the board keeps it (board type 2).
    void Close();
    // Asks before a preset of the same name is overwritten: "Overwrite" runs
    // the first action, "Cancel" the second. Only on the page on show.
    void ShowOverwritePrompt(ButtonActions actions);
    // Installs the owner's children: the input setup, the processing tab
    // and the dots.
    void Install(std::unique_ptr<juce::Component> setup, std::unique_ptr<juce::Component> tab,
                 std::unique_ptr<PageDotsBase> dots);
    // The page's console is the device on show.
    bool OnShow() const;
    bool MainView() const;
    // The bound channel's source, -1 while none is bound.
    int BoundSource() const;

    sigslot::signal_st<int> sourceChannelChanged;
    sigslot::signal_st<juce::Colour> colourChanged;
    sigslot::signal_st<> hideColourSelector;
    Property_Base<int> processorPage { noProcessorPage };
    Property_Base<ChannelProcessorType> processorType { ChannelProcessorType::None };
    Property_Base<int> effectsPage { noEffectsPage };
    sigslot::signal_st<ButtonActions> presetOverwriteRequest;

    const int type;
    SyncMultiClient& client;
    sigslot::signal<bool>& windowShown;
    MxSyncTypes::CurrentChannel& currentChannel;
    SyncProperty<int> selectedChannel;
    SyncProperty<int> boardType;
    Property_Base<UID>& currentDevice;
    Property_Base<bool>& sourceIsUsb2;
    Property_Base<bool>& usb2HostFlag;
    std::array<std::unique_ptr<MxSyncTypes::Channel>, channelCount> channels;
    std::shared_ptr<MxSyncTypes::Channel> boundChannel;
    std::shared_ptr<MxSyncTypes::InputSource> boundSource;

    std::unique_ptr<CloseWindowButton> closeButton;
    std::unique_ptr<BackArrowButton> backButton;
    std::unique_ptr<ColorPickButton> colourButton;
    std::unique_ptr<ColorPickSlider> colourSelector;
    std::unique_ptr<juce::Button> previousButton, nextButton;
    // The processor and effects pages.
    std::unique_ptr<juce::Component> processorView, effectsView;
    std::unique_ptr<juce::Component> sourceSetup, processingTab;
    std::unique_ptr<PageDotsBase> pageDots;
    std::unique_ptr<MxDialogPopup> overwriteDialog;
    std::unique_ptr<juce::Drawable> sourceImage, badgeImage;

    juce::Rectangle<int> badgeArea, leftPanelArea, rightPanelArea, imageArea, dotsArea;

protected:
    // imageArea split into badgeArea (left) and the picture (right).
    void SplitImageArea();
    // The input-mode picture of the bound source.
    std::unique_ptr<juce::Drawable> InputModePicture() const;

private:
    void Step(int direction);
    sigslot::scoped_connection processorTypeSlot, processorPageSlot;
    sigslot::scoped_connection hideSlot, processorSlot, effectsSlot, colourSlot, sourceSlot, overwriteSlot, windowSlot;
};

class ChanConfigMXS final : public ChanConfigCompBase
{
public:
    template <typename... A>
    ChanConfigMXS(SyncMultiClient& client, A&&... a) : ChanConfigCompBase(1, client, std::forward<A>(a)...)
    {
    }
    ~ChanConfigMXS() override;
    void UpdateSourceImage() override;
    void resized() override;
};

class ChanConfigCompact final : public ChanConfigCompBase
{
public:
    template <typename... A>
    ChanConfigCompact(SyncMultiClient& client, A&&... a) : ChanConfigCompBase(2, client, std::forward<A>(a)...)
    {
    }
    ~ChanConfigCompact() override;
    bool HasChannel(int channel) const override;
    void UpdateSourceImage() override;
    void resized() override;
};

// The USB microphones' processing sub-pages: a 703 x 316 rack-style page
// with a power switch, a navigation bar naming the processor and stepping to
// its neighbours, and the processor's controls, all on the record of the
// microphone being configured (looked up at every access, writes skipped on
// a miss). Bound only while shown; message thread only.
#pragma once

#include "common/Property.h"
#include "records/ZarnexParams.h"
#include "session/BaseSessionInfo.h"
#include "ui/processing/ToggleWithHold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Session;
struct SessionInfo;
class ParameterRotary;

// The big round power button with its ring and lamp.
class PowerSwitch : public juce::Component
{
public:
    PowerSwitch();
    ~PowerSwitch() override;

    Property_Base<bool> on { false };
    std::unique_ptr<juce::Drawable> ring;
    juce::DrawableButton button;
    juce::Image lampOn, lampOff;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    sigslot::scoped_connection repaintLink;
};

class InputProcessingPanel : public juce::Component
{
public:
    // The page the USB microphones' audio set-up shows.
    enum class PanelID : int
    {
        Compressor = 0,
        NoiseGate = 1,
        HighPass = 2,
        Exciter = 3, // Airglow and Deepwell together
        DepthSparklePunch = 4,
    };

    // The black bar with the title and the two arrows.
    class Navigation : public juce::Component
    {
    public:
        Navigation(Property_Base<PanelID>& page, juce::String title, PanelID left, PanelID right);

        Property_Base<PanelID>& page;
        juce::String title;
        PanelID leftTarget, rightTarget;
        juce::DrawableButton leftButton, rightButton;

        void paint(juce::Graphics& g) override;
        void resized() override;
    };

    InputProcessingPanel(Session& session, Property_Base<BaseSessionInfo::UID>& deviceUID, Property_Base<PanelID>& page,
                         juce::String title, PanelID left, PanelID right, int rotaryTopOffset);
    ~InputProcessingPanel() override;

    Property_Base<bool> shown { false };
    const juce::Rectangle<int> contentArea { 363, 14, 339, 287 };

    // Copies the rotaries into the record (the owner's 50 ms tick).
    virtual void Commit() {}
    virtual void SetEnabled(bool on) = 0;
    virtual void BindDevice(BaseSessionInfo::UID uid) = 0;
    void OnShownChanged(bool isShown);

    void paint(juce::Graphics& g) override;
    void resized() override;

    PowerSwitch& power() { return powerSwitch; }
    Navigation& navigationBar() { return navigation; }
    ParameterRotary& rotary(size_t i) { return *rotaries[i]; }
    size_t rotaryCount() const { return rotaries.size(); }

protected:
    // Styles the rotary as every sub-page's, adds it; the rotary.
    template <typename R>
    R& AddRotary(std::unique_ptr<R> made)
    {
        auto& r = *made;
        style(r);
        rotaries.push_back(std::move(made));
        return r;
    }
    void style(ParameterRotary& r);
    SessionInfo* record();

    Session& session;
    Property_Base<BaseSessionInfo::UID>& deviceUID;
    PowerSwitch powerSwitch;
    std::vector<std::unique_ptr<ParameterRotary>> rotaries;
    Navigation navigation;
    std::unique_ptr<juce::Drawable> logo, bar, lowerCap, upperCap;
    int rotaryTopOffset;

private:
    sigslot::scoped_connection uidLink, shownLink, powerLink;
};

// A sub-page on one processor of the first chain: follows and writes that
// property of the record, the power switch on its enabled field.
template <typename Params, Property_Base<Params> AllAudioFxParams::*field>
class InputFxPanel : public InputProcessingPanel
{
public:
    using InputProcessingPanel::InputProcessingPanel;
    ~InputFxPanel() override;
    void Commit() override;
    void SetEnabled(bool on) override;
    void BindDevice(BaseSessionInfo::UID uid) override;
    void OnParamsChanged(Params p);

protected:
    // The rotaries from the record's fields, and back.
    virtual void ShowParams(const Params& p) = 0;
    virtual void TakeRotaries(Params& p) = 0;

private:
    sigslot::scoped_connection recordLink;
};

class InputCompressorPanel : public InputFxPanel<CompressorParams, &AllAudioFxParams::compressor>
{
public:
    InputCompressorPanel(Session& session, Property_Base<BaseSessionInfo::UID>& deviceUID,
                         Property_Base<PanelID>& page);

protected:
    void ShowParams(const CompressorParams& p) override;
    void TakeRotaries(CompressorParams& p) override;
};

class InputNoiseGatePanel : public InputFxPanel<NoiseGateParams, &AllAudioFxParams::noiseGate>
{
public:
    InputNoiseGatePanel(Session& session, Property_Base<BaseSessionInfo::UID>& deviceUID, Property_Base<PanelID>& page);

protected:
    void ShowParams(const NoiseGateParams& p) override;
    void TakeRotaries(NoiseGateParams& p) override;
};

class InputHighPassPanel : public InputProcessingPanel, public juce::Button::Listener
{
public:
    InputHighPassPanel(Session& session, Property_Base<BaseSessionInfo::UID>& deviceUID, Property_Base<PanelID>& page);
    ~InputHighPassPanel() override;
    void SetEnabled(bool on) override;
    void BindDevice(BaseSessionInfo::UID uid) override;
    void OnHighPassChanged(HighPassFiltrable v);
    void resized() override;
    void buttonClicked(juce::Button* b) override;

    ToggleWithHold firstToggle { nullptr, 0 };
    juce::Label firstLabel;
    ToggleWithHold secondToggle { nullptr, 0 };
    juce::Label secondLabel;

private:
    sigslot::scoped_connection recordLink;
    bool updating = false;
};

// The viewer of the consoles' open-source notices: two sections in one
// place, one shown at a time, each a title above the notices of one console
// platform. The texts built into the program are read once, on the first
// opening. Built once by the main component as a hidden child, shown and
// hidden through its show signal, which also clears the interaction flag
// while it is open; Escape leaves it open. Message thread only.
#pragma once

#include "app/popups/DialogButton.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"

#include <array>
#include <memory>

// Notices text n (1 or 2) as built into the program, with its closing
// section; empty for any other n.
juce::String consoleNoticesText(int n);
// The closing section appended to a notices text, naming the place of the
// model's source archive.
juce::String noticesClosingSection(const juce::String& sourceLocation);

class LicencesTreeDeviceComp final : public juce::Component
{
public:
    static constexpr float cornerSize = 12.0f;

    explicit LicencesTreeDeviceComp(sigslot::signal<bool>& show);
    ~LicencesTreeDeviceComp() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Section 1 or 2 visible, the other hidden.
    void ShowSection(int n);
    // The texts given once; their boxes exist only while the viewer is
    // open (a text box keeps the desktop's mouse poll running).
    void SetTexts(const juce::String& first, const juce::String& second);
    void OpenBoxes();
    void CloseBoxes();

    std::array<juce::Label, 2> titles;
    std::array<std::unique_ptr<juce::TextEditor>, 2> boxes;
    DialogButton doneButton;

private:
    std::array<juce::String, 2> texts;
    int section = 1;
};

class LicencesTreeDevicePop final : public RequestedPopup
{
public:
    explicit LicencesTreeDevicePop(Property_Base<bool>& interactionEnabled);
    ~LicencesTreeDevicePop() override;

    // How often the built-in texts were read; once at most.
    int noticesReads() const { return reads; }

    std::unique_ptr<LicencesTreeDeviceComp> content;

private:
    void OnShow(bool shown);

    bool noticesLoaded = false;
    int reads = 0;
    sigslot::scoped_connection showConnection;
};

// The base of the wireless systems' pages: the page's own target device, the
// requests it raises, three captions with their controls (the first
// setting, the level and the second setting) and the list of rows the
// family's page lays out.
//
// Stand-in beyond this: it binds to no device and lays its rows out one
// under the other at a fixed height.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/WrappedTextLabel.h"
#include "ui/mics/controls/InputLevelControl.h"
#include "ui/mics/controls/SettingsButton.h"
#include "ui/mics/controls/StandInPage.h"

#include <vector>

class Airlet2DiskFormatter;
class OrvaneSession;

class Airlet2SettingsBase : public StandInPage
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr int standInHeight = 240;

    // A caption beside its control, in a row of its own height.
    struct Row
    {
        juce::Component* control;
        WrappedTextLabel* caption;
        int height;
    };

    // diagnosticsRequest opens the wireless diagnostics; pendingDevice is the
    // main component's device waiting to be ready; variant and flag choose
    // the family's rows.
    Airlet2SettingsBase(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest,
                        Property_Base<UID>& pendingDevice, int variant, bool flag,
                        Property_Base<bool>& interactionEnabled)
        : StandInPage(standInHeight),
          session(session),
          diagnosticsRequest(diagnosticsRequest),
          pendingDevice(pendingDevice),
          variant(variant),
          flag(flag),
          interactionEnabled(interactionEnabled)
    {
        // The controls carry their captions' text for screen readers.
        for (auto* c : { &firstCaption, &levelCaption, &secondCaption })
        {
            c->setAccessible(false);
            addChildComponent(*c);
        }
        for (juce::Component* c :
             std::initializer_list<juce::Component*> { &firstControl, &levelControl, &secondControl })
            addChildComponent(*c);
        firstCaption.setText(juce::translate("Mode"), juce::dontSendNotification);
        secondCaption.setText(juce::translate("Lock"), juce::dontSendNotification);
    }

    void resized() override
    {
        int y = 0;
        for (const auto& row : rows)
        {
            row.caption->setBounds(20, y + 10, 180, row.height - 20);
            row.control->setBounds(220, y + 10, 60, row.height - 20);
            y += row.height;
        }
    }

    // Set by the settings page: the device shown, none while hidden.
    Property_Base<UID> targetDevice;

    OrvaneSession& session;
    sigslot::signal<>& diagnosticsRequest;
    Property_Base<UID>& pendingDevice;
    const int variant;
    const bool flag;
    Property_Base<bool>& interactionEnabled;

    WrappedTextLabel firstCaption;
    SettingsButton firstControl;
    WrappedTextLabel levelCaption;
    InputLevelControl levelControl { 0 };
    WrappedTextLabel secondCaption;
    SettingsButton secondControl;
    std::vector<Row> rows;
};

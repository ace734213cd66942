// The Quillon Plus microphone's page: its rows of caption and control, bound
// to the record of its target device, and the store of its settings in the
// microphone.
//
// Stand-in beyond its construction and its store request: it binds to no
// device and lays out nothing; it paints the background at a fixed height.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/mics/controls/StandInPage.h"

class OrvaneSession;

class QuillonPlusSettings final : public StandInPage
{
public:
    static constexpr int standInHeight = 200;

    explicit QuillonPlusSettings(OrvaneSession& session);
    ~QuillonPlusSettings() override;

    // Set by the settings page: the device shown, none while hidden.
    Property_Base<BaseSessionInfo::UID> targetDevice;
    // Raised by the owner: the microphone stores its current settings.
    sigslot::signal_st<> saveRequested;
    // Raised after every change the user makes on the page.
    sigslot::signal_st<> settingsChanged;

private:
    // The target's record asks its device to store (the session's default
    // record, which has none, when there is no target).
    void OnSaveRequested();

    OrvaneSession& session;
    sigslot::scoped_connection saveConnection;
};

/*
 * Follows the connected units while the panel is shown and decides when one may be tested. Each
 * arrival or removal relists the testable units into devices, and its change handler rebuilds the
 * whole display from that list. Whether the firmware must be updated is known at once or asked on
 * a worker; both ways end in OnUpdateAnswer, which picks the button. The generation counter rises
 * with every listing, showing and hiding, so a late answer cannot touch a newer state.
 */
#include "ui/mics/diagnostics/WaitForDevicePanel.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "session/ArrivalReads.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"

WirelessDiagnosticsComponent::WaitForDevicePanel::WaitForDevicePanel(
    HidDevices& h, Session& s, sigslot::signal_st<>& exitRequested, Property_Base<std::recursive_mutex, ModeType>& mode,
    sigslot::signal<>& firmwareUpdateRequested)
    : hid(h), session(s)
{
    for (auto* b : { &cancel, &begin, &updateNow })
        styleDiagnosticsButton(*b);
    cancel.onClick = [&exitRequested] { exitRequested(); };
    begin.onClick = [&mode] { mode.set(FirmwareIntegrityCheck); };
    // The wizard goes first, so the firmware window opens over no wizard.
    updateNow.onClick = [&exitRequested, &firmwareUpdateRequested] {
        exitRequested();
        firmwareUpdateRequested();
    };
    addAndMakeVisible(cancel);
    addChildComponent(begin);
    addChildComponent(updateNow);
    shownLink = shown.changed.connect([this](bool v) { OnShownChanged(v); });
}

WirelessDiagnosticsComponent::WaitForDevicePanel::~WaitForDevicePanel()
{
    // The links go before the worker, so no arrival or removal can start another question while
    // the last one is being joined.
    shownLink.disconnect();
    addedLink.disconnect();
    removedLink.disconnect();
    devicesLink.disconnect();
    // Joins a question still out, within the unit's time-outs.
    updateQuestions.reset();
}

void WirelessDiagnosticsComponent::WaitForDevicePanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    addedLink.disconnect();
    removedLink.disconnect();
    devicesLink.disconnect();
    // Makes any answer still out stale, on hiding as well as on showing.
    ++generation;
    askedUnit = -1;
    if (!isShown)
        return;
    sawNoUnit = false;
    // Emptied before devicesLink is connected: were the handler to see this empty list, it would
    // take it for the unplugging the user still has to do.
    if (!devices.get().empty())
        devices.set({});
    addedLink = hid.deviceAdded.connect([this](int) { Refresh(); });
    removedLink = hid.deviceRemoved.connect([this](int) { Refresh(); });
    devicesLink = devices.changed.connect([this](const std::vector<int>& list) { OnDevicesChanged(list); });
    Refresh();
}

void WirelessDiagnosticsComponent::WaitForDevicePanel::Refresh()
{
    // Notified also when unchanged, so every arrival or removal is looked at.
    devices.setAlways(collectWirelessUnitIds(hid, session));
}

void WirelessDiagnosticsComponent::WaitForDevicePanel::OnDevicesChanged(const std::vector<int>& list)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ++generation;
    askedUnit = -1;
    message = {};
    unitName = {};
    detail = {};
    picture.reset();
    begin.setVisible(false);
    updateNow.setVisible(false);

    // sawNoUnit is read here and updated only further down, so it speaks of earlier lists. Shown
    // with unit 4 connected, the panel asks to disconnect; the empty list then sets the flag, and
    // a following {7} is accepted. Two units at once ask to disconnect again, but the flag stays,
    // so removing one of them is enough.
    if (list.size() == 1 && sawNoUnit)
    {
        const int id = list.front();
        if (const auto info = hid.GetDeviceInfo(id))
        {
            unitName = diagnosticsUnitName(*info);
            picture = createDrawableFromSvg(getProductPictureSvg(info->productId));
            detail = juce::String::formatted("%d.%d.%d", int(info->versionMajor), int(info->versionMinor),
                                             int(info->versionPatch));
            switch (checkFirmwareWithoutAsking(id, hid, session.GetFirmwareTables()))
            {
                case FirmwareCheck::required: OnUpdateAnswer(id, true); break;
                case FirmwareCheck::notRequired: OnUpdateAnswer(id, false); break;
                case FirmwareCheck::mustAsk:
                {
                    // The unit may take its time-outs to answer: never on this thread.
                    if (!updateQuestions)
                        updateQuestions = std::make_unique<ArrivalReads>();
                    askedUnit = id;
                    // A copy for the answer to compare with. If the question goes out at
                    // generation 5 and the unit is unplugged and returns under the same id, the
                    // counter has moved on and the old answer is dropped.
                    const auto asked = generation;
                    updateQuestions->start(
                        id, [&devices = hid, id] { return askWhetherFirmwareComesFirst(id, devices); },
                        [this, id, asked](bool required) {
                            if (asked == generation && askedUnit == id)
                                OnUpdateAnswer(id, required);
                        });
                    break;
                }
            }
        }
        else
            message = connectOneText; // gone since it was listed
    }
    else if (!list.empty())
        message = disconnectAllText;
    else
        message = connectOneText;

    // Once true it stays so until the panel is next shown.
    if (!sawNoUnit)
        sawNoUnit = list.empty();
    resized();
    repaint();
}

void WirelessDiagnosticsComponent::WaitForDevicePanel::OnUpdateAnswer(int, bool required)
{
    askedUnit = -1;
    // Takes the place of the version number, which stays on display when no update is needed.
    if (required)
        detail = updateRequiredText;
    begin.setVisible(!required);
    updateNow.setVisible(required);
    // Cancel gives up part of its row once either of the other buttons shows, and a change of
    // visibility alone does not lay the panel out.
    resized();
    repaint();
}

void WirelessDiagnosticsComponent::WaitForDevicePanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 12.0f));
    // OnDevicesChanged fills either the message or the unit's name, picture and detail, so the
    // centred message does not overlap them.
    g.drawText(message, 21, 21, juce::jmax(0, w - 42), juce::jmax(0, getHeight() - 91), juce::Justification::centred,
               true);
    g.drawText(unitName, 0, 11, w, 20, juce::Justification::centred, true);
    if (picture)
    {
        const auto box = pictureBox(w).toFloat();
        g.fillRoundedRectangle(box, 4.0f);
        picture->drawWithin(g, box.reduced(16.0f), juce::RectanglePlacement::centred, 1.0f);
        g.setColour(juce::Colours::white);
    }
    g.drawText(detail, 0, 142, w, 20, juce::Justification::centred, true);
}

void WirelessDiagnosticsComponent::WaitForDevicePanel::resized()
{
    // Begin and Update Now share one place, as at most one of them shows. A row of 464 gives them
    // 200, a gap of 9, and Cancel the remaining 255; with neither visible, Cancel takes the whole
    // row. The jmin calls keep a narrow row from going negative.
    auto row = diagnosticsButtonRow(getLocalBounds(), 0);
    if (begin.isVisible() || updateNow.isVisible())
    {
        const auto right = row.removeFromRight(juce::jmin(200, row.getWidth()));
        begin.setBounds(right);
        updateNow.setBounds(right);
        row.removeFromRight(juce::jmin(9, row.getWidth()));
    }
    cancel.setBounds(row);
}

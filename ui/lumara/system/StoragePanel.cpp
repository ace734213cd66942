#include "common/ThreadChecks.h"
#include "lumara/model/LumaraModelLayout.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/FollowTargetWhile.h"
#include "ui/lumara/media/FormatByteSize.h"
#include "ui/lumara/system/LumaraSystemSections.h"
#include "ui/lumara/system/SystemArtwork.h"

#include <algorithm>

namespace {

using UID = BaseSessionInfo::UID;
using Mode = LumaraSystemPanel::StoragePanel::Mode;

constexpr int cardWidth = 569, cardHeight = 188, cardTop = 195;
constexpr int barWidth = 463;

// The new selection: the shown storage while it is there, else media first.
Mode chooseMode(Mode current, bool media, bool usb)
{
    if (current == Mode::None || current == Mode::Media)
        return media ? Mode::Media : usb ? Mode::Usb : Mode::None;
    if (current == Mode::Usb)
        return usb ? Mode::Usb : media ? Mode::Media : Mode::None;
    return Mode::None;
}

} // namespace

LumaraSystemPanel::StoragePanel::EjectButton::EjectButton()
    : juce::Button({}), icon(createDrawableFromSvg(system_artwork::ejectSvg))
{
}

void LumaraSystemPanel::StoragePanel::EjectButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(juce::Colour(0xffababab));
    g.drawRoundedRectangle(
        juce::Rectangle<int>(1, 1, std::max(0, getWidth() - 2), std::max(0, getHeight() - 2)).toFloat(), 10.0f, 2.0f);
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<int>((getWidth() - 17) / 2, (getHeight() - 18) / 2, 17, 18).toFloat(),
                         juce::RectanglePlacement::centred, 1.0f);
}

LumaraSystemPanel::StoragePanel::StoragePanel(Session& s, Property_Base<BaseSessionInfo::UID>& t)
    : session(s),
      target(t),
      title({}, "Storage"),
      alertLookAndFeel(createDrawableFromSvg(system_artwork::alertSvg), { 54, 47 }),
      settleTimer(s.clock(), [this] {
          settleTimer.stop();
          UpdateStorages();
      })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    title.setText(juce::translate(title.getText()), juce::dontSendNotification);
    eraseButton.setButtonText(juce::translate(eraseButton.getButtonText()));
    title.setFont(getAppFont(0, 1.0f).withPointHeight(17.0f));
    title.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(title);
    usageLabel.setFont(getAppFont(0, 1.0f).withPointHeight(15.0f));
    usageLabel.setColour(juce::Label::textColourId, juce::Colour(0xffababab));
    usageLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(usageLabel);
    for (auto* selector : { &mediaSelector, &usbSelector })
    {
        selector->getProperties().set("fontSizeKey", 18.09);
        selector->getProperties().set("cornerSizeKey", 4.52);
        selector->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff2d2d2d));
        selector->setColour(juce::TextButton::buttonOnColourId, juce::Colours::white);
        selector->setColour(juce::TextButton::textColourOnId, juce::Colours::black);
        addAndMakeVisible(*selector);
    }
    mediaSelector.onClick = [this] { mode.set(Mode::Media); };
    usbSelector.onClick = [this] { mode.set(Mode::Usb); };
    eraseButton.getProperties().set("fontSizeKey", 17.0);
    eraseButton.getProperties().set("cornerSizeKey", 10.0);
    eraseButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xffff0055));
    eraseButton.onClick = [this] { Confirm(true); };
    addChildComponent(eraseButton);
    ejectButton.onClick = [this] { Confirm(false); };
    addChildComponent(ejectButton);
    setLookAndFeel(&alertLookAndFeel);
    activeConnection = active.changed.connect([this](bool a) { OnActiveChanged(a); });
    setVisible(false);
}

LumaraSystemPanel::StoragePanel::~StoragePanel()
{
    closeSectionAlert(openAlert);
    OnActiveChanged(false);
    activeConnection.disconnect();
    setLookAndFeel(nullptr);
}

void LumaraSystemPanel::StoragePanel::OnActiveChanged(bool a)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    followTargetWhile(a, target, targetConnection, [this](UID uid) { OnTargetChanged(uid); });
    setVisible(a);
}

bool LumaraSystemPanel::StoragePanel::HasSdCard() const
{
    return GetLumaraModelLayout(session.GetDevice(bound).lumaraModel.get()).mediaStorageIsSdCard;
}

void LumaraSystemPanel::StoragePanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    settleTimer.stop();
    deviceConnections.clear();
    modeConnection.disconnect();
    bound = uid;
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid);
    mediaSelector.setButtonText(juce::translate(HasSdCard() ? "SD Card" : "Internal Storage"));
    modeConnection = mode.changed.connect([this](Mode m) { OnModeChanged(m); });
    const auto settle = [this](bool) { settleTimer.start(settleMs); };
    const auto usage = [this](std::uint64_t) { UpdateUsage(); };
    for (auto& disk : info.disks)
    {
        deviceConnections.emplace_back(disk.present.changed.connect(settle));
        deviceConnections.emplace_back(disk.size1.changed.connect(usage));
        deviceConnections.emplace_back(disk.size2.changed.connect(usage));
    }
    deviceConnections.emplace_back(info.record.changed.connect([this](bool) { UpdateEnabling(); }));
    deviceConnections.emplace_back(info.live.changed.connect([this](bool) { UpdateEnabling(); }));
    UpdateStorages();
    OnModeChanged(mode.get());
    UpdateEnabling();
}

void LumaraSystemPanel::StoragePanel::UpdateStorages()
{
    const auto& info = GetLumaraInfo(session, bound);
    const bool media = info.disks[0].present.get(), usb = info.disks[1].present.get();
    mediaSelector.setButtonText(juce::translate(!media        ? "No Media Storage"
                                                : HasSdCard() ? "SD Card"
                                                              : "Internal Storage"));
    mediaSelector.setEnabled(media);
    usbSelector.setButtonText(juce::translate(usb ? "USB Storage" : "No USB Storage"));
    usbSelector.setEnabled(usb);
    mode.set(chooseMode(mode.get(), media, usb));
    // A disk cleared and reported again within one settling keeps its mode,
    // and its new sizes came while it was not present.
    UpdateUsage();
}

void LumaraSystemPanel::StoragePanel::OnModeChanged(Mode m)
{
    mediaSelector.setToggleState(m == Mode::Media, juce::dontSendNotification);
    usbSelector.setToggleState(m == Mode::Usb, juce::dontSendNotification);
    const bool shown = m == Mode::Media || m == Mode::Usb;
    usageLabel.setVisible(shown);
    eraseButton.setVisible(shown);
    ejectButton.setVisible(m == Mode::Usb || (m == Mode::Media && HasSdCard()));
    UpdateUsage();
    resized();
    repaint();
}

void LumaraSystemPanel::StoragePanel::UpdateUsage()
{
    const auto m = mode.get();
    if (m != Mode::Media && m != Mode::Usb)
        return;
    const auto& disk = GetLumaraInfo(session, bound).disks[m == Mode::Media ? 0 : 1];
    if (!disk.present.get())
        return;
    const auto total = disk.size1.get(), used = disk.size2.get();
    // A wrapped or garbled report may claim more than the whole: the bar
    // stops at its track.
    usedFraction = total == 0 ? 0.0f : std::clamp(float(used) / float(total), 0.0f, 1.0f);
    usageLabel.setText(FormatByteSize(used) + juce::translate(" of ") + FormatByteSize(total)
                           + juce::translate(" used"),
                       juce::dontSendNotification);
    repaint();
}

void LumaraSystemPanel::StoragePanel::UpdateEnabling()
{
    // Only this page's own question goes: other pages' stay open.
    closeSectionAlert(openAlert);
    const auto& info = GetLumaraInfo(session, bound);
    const bool enabled = !info.record.get() && !info.live.get();
    eraseButton.setEnabled(enabled);
    ejectButton.setEnabled(enabled);
    ejectButton.setAlpha(enabled ? 1.0f : 0.5f);
}

void LumaraSystemPanel::StoragePanel::Confirm(bool erase)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto message = erase ? juce::String("Are you sure you want to continue? This will delete all stored ")
                                     + (mode.get() == Mode::Media ? "media." : "recordings.")
                               : juce::String("Are you sure you want to continue?");
    question = juce::translate(message);
    openAlert = showSectionAlert(*this, message, "Cancel", erase ? "Erase" : "Eject", [this, erase](int result) {
        if (result != 1 || bound.isNone() || session.FindDevice(bound) == nullptr)
            return;
        auto& disk = GetLumaraInfo(session, bound).disks[mode.get() == Mode::Media ? 0 : 1];
        if (!disk.present.get())
            return;
        auto& request = erase ? disk.erase : disk.eject;
        if (!request.blocked())
            request();
    });
}

void LumaraSystemPanel::StoragePanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Below the top 195 rows, as tall as is left up to its own height.
    const int rowHeight = std::min(std::max(0, h - cardTop), cardHeight);
    const int x = (w - cardWidth) / 2, y = cardTop;
    const auto card = juce::Rectangle<int>(x, y, cardWidth, rowHeight);
    g.setColour(juce::Colour(0xff414141));
    g.fillRoundedRectangle(card.toFloat(), 8.0f);
    const auto inner = card.reduced(2);
    g.setColour(juce::Colour(0xff2a2a2a));
    g.fillRoundedRectangle(inner.toFloat(), 8.0f);
    const auto m = mode.get();
    if (m != Mode::Media && m != Mode::Usb)
    {
        g.setColour(juce::Colour(0xffababab));
        g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
        g.drawText(juce::translate("No storage detected."), inner, juce::Justification::centred, true);
        return;
    }
    const auto track = juce::Rectangle<float>(float(x + 53), float(y + 75), float(barWidth), 10.0f);
    g.setColour(juce::Colour(0xffd9d9d9));
    g.fillRoundedRectangle(track, 3.0f);
    const auto bar = track.withWidth(float(barWidth) * usedFraction);
    const bool full = usedFraction >= 1.0f;
    juce::Path path;
    path.addRoundedRectangle(bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight(), 3.0f, 3.0f, true, true, full,
                             full);
    g.setColour(juce::Colour(usedFraction >= 0.9f ? 0xffff0055 : 0xff308fff));
    g.fillPath(path);
}

void LumaraSystemPanel::StoragePanel::resized()
{
    auto area = getLocalBounds();
    area.removeFromLeft(34);
    area.removeFromRight(34);
    area.removeFromTop(64);
    title.setBounds(area.removeFromTop(26));
    area.removeFromTop(32);
    auto selectors = area.removeFromTop(50);
    mediaSelector.setBounds(selectors.removeFromLeft(280));
    usbSelector.setBounds(selectors.removeFromRight(280));
    area.removeFromTop(61);
    usageLabel.setBounds(area.removeFromTop(23));
    area.removeFromTop(42);
    const auto actions = area.removeFromTop(47).withSizeKeepingCentre(barWidth, 47).getIntersection(getLocalBounds());
    if (ejectButton.isVisible())
    {
        eraseButton.setBounds(actions.withWidth(230));
        ejectButton.setBounds(actions.withX(actions.getX() + 234).withWidth(229));
    }
    else
        eraseButton.setBounds(actions.withWidth(barWidth));
}

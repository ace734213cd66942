#include "ui/lumara/network/LumaraNetworkConnectionsPanel.h"

#include "ui/lumara/network/NetworkArtwork.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/AlertWindowLookAndFeel.h"
#include "ui/lumara/kit/FollowTargetWhile.h"
#include "ui/lumara/network/ParseIPv4Address.h"

namespace {

using Status = LumaraEnums::ConnectionStatus;
constexpr juce::uint32 green = 0xFF1FEF81, amber = 0xFFFFDF37;

juce::Font pageFont()
{
    return getAppFont(0, 1.0f).withPointHeight(17.0f);
}

} // namespace

// --- the frame ---------------------------------------------------------------

LumaraNetworkConnectionsPanel::LumaraNetworkConnectionsPanel(Session& s, Property_Base<UID>& t)
    : session(s),
      target(t),
      wifiPanel(std::make_unique<WifiPanel>(s, t)),
      ethernetPanel(std::make_unique<EthernetPanel>(s, t)),
      wifiButton(std::make_unique<ModeButton>(mode, ModeType::Wifi)),
      ethernetButton(std::make_unique<ModeButton>(mode, ModeType::Ethernet))
{
    titleLabel.setFont(pageFont());
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);

    wifiSwitch.setComponentID(StyleKeys::iosStyle);
    wifiSwitch.addListener(this);
    addChildComponent(wifiSwitch);

    addChildComponent(*wifiPanel);
    addChildComponent(*ethernetPanel);

    const std::pair<ModeButton*, juce::Label*> pairs[] = { { wifiButton.get(), &wifiCaption },
                                                           { ethernetButton.get(), &ethernetCaption } };
    wifiCaption.setText("Wi-Fi", juce::dontSendNotification);
    ethernetCaption.setText("Ethernet", juce::dontSendNotification);
    for (auto [button, caption] : pairs)
    {
        addAndMakeVisible(*button);
        caption->setFont(pageFont());
        caption->setJustificationType(juce::Justification::centred);
        addAndMakeVisible(*caption);
    }

    setVisible(false);
    activeConnection = active.changed.connect([this](bool on) { OnActiveChanged(on); });
}

LumaraNetworkConnectionsPanel::~LumaraNetworkConnectionsPanel()
{
    deviceConnections.clear();
    wifiSwitch.removeListener(this);
}

void LumaraNetworkConnectionsPanel::OnActiveChanged(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    modeConnection.disconnect();
    if (on)
        modeConnection = mode.changed.connect([this](ModeType m) { OnModeChanged(m); });
    followTargetWhile(on, target, targetConnection, [this](UID uid) { OnTargetChanged(uid); });
    OnModeChanged(mode.get());
    setVisible(on);
}

void LumaraNetworkConnectionsPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    deviceConnections.clear();
    if (uid.isNone())
        return;
    auto& net = GetLumaraInfo(session, uid).network;
    deviceConnections.emplace_back(net.wifiEnabled.changed.connect([this](bool on) { OnWifiEnabledChanged(on); }));
    deviceConnections.emplace_back(net.wifiStatus.changed.connect([this](Status) { UpdateModeButtonColours(); }));
    deviceConnections.emplace_back(
        net.wifiAddress.changed.connect([this](const juce::String&) { UpdateModeButtonColours(); }));
    deviceConnections.emplace_back(net.wiredStatus.changed.connect([this](Status) { UpdateModeButtonColours(); }));
    deviceConnections.emplace_back(
        net.wiredAddress.changed.connect([this](const juce::String&) { UpdateModeButtonColours(); }));
    OnWifiEnabledChanged(net.wifiEnabled.get());
    UpdateModeButtonColours();
}

void LumaraNetworkConnectionsPanel::OnWifiEnabledChanged(bool enabled)
{
    wifiSwitch.setToggleState(enabled, juce::dontSendNotification);
    wifiPanel->setInterceptsMouseClicks(enabled, enabled);
    wifiPanel->setAlpha(enabled ? 1.0f : 0.5f);
}

void LumaraNetworkConnectionsPanel::OnModeChanged(ModeType m)
{
    titleLabel.setText(m == ModeType::Wifi ? "Wi-Fi" : "Ethernet", juce::dontSendNotification);
    const bool wifiShown = m == ModeType::Wifi && active.get();
    wifiPanel->active.set(wifiShown);
    wifiSwitch.setVisible(wifiShown);
    ethernetPanel->active.set(m == ModeType::Ethernet && active.get());
}

void LumaraNetworkConnectionsPanel::UpdateModeButtonColours()
{
    const auto& net = GetLumaraInfo(session, target.get()).network;
    const auto linked = [](Status s, const juce::String& address) {
        return juce::Colour(s == Status::connected && address.isNotEmpty() ? green : 0xFFFFFFFF);
    };
    wifiButton->colour.set(linked(net.wifiStatus.get(), net.wifiAddress.get()));
    ethernetButton->colour.set(linked(net.wiredStatus.get(), net.wiredAddress.get()));
}

void LumaraNetworkConnectionsPanel::buttonClicked(juce::Button* b)
{
    // The model decides: the switch's own state may be a click ahead of it.
    if (b == &wifiSwitch)
    {
        auto& enabled = GetLumaraInfo(session, target.get()).network.wifiEnabled;
        enabled.set(!enabled.get());
    }
}

void LumaraNetworkConnectionsPanel::resized()
{
    const int w = getWidth();
    auto area = getLocalBounds();
    const auto title = area.removeFromTop(89).withTrimmedTop(63);
    titleLabel.setBounds(title);
    wifiSwitch.setBounds(w - 70, title.getY(), 48, title.getHeight());
    const auto page = area.removeFromTop(338);
    wifiPanel->setBounds(page);
    ethernetPanel->setBounds(page);
    const int x0 = (w - 173) / 2;
    const auto buttons = area.removeFromTop(64);
    wifiButton->setBounds(x0, buttons.getY(), 64, buttons.getHeight());
    ethernetButton->setBounds(x0 + 109, buttons.getY(), 64, buttons.getHeight());
    const auto captions = area.removeFromTop(26).withTrimmedTop(9);
    wifiCaption.setBounds(x0 + 32 - w / 2, captions.getY(), w, captions.getHeight());
    ethernetCaption.setBounds(x0 + 109 + 32 - w / 2, captions.getY(), w, captions.getHeight());
}

// --- ModeButton ----------------------------------------------------------------

LumaraNetworkConnectionsPanel::ModeButton::ModeButton(Property_Base<ModeType>& m, ModeType v)
    : juce::Button({}), mode(m), value(v)
{
    onClick = [this] { mode.set(value); };
    modeConnection = mode.changed.connect([this](ModeType now) { OnModeChanged(now); });
    colourConnection = colour.changed.connect([this](juce::Colour c) { OnColourChanged(c); });
    setToggleState(mode.get() == value, juce::dontSendNotification);
    OnColourChanged(colour.get());
}

LumaraNetworkConnectionsPanel::ModeButton::~ModeButton() = default;

void LumaraNetworkConnectionsPanel::ModeButton::OnModeChanged(ModeType m)
{
    setToggleState(m == value, juce::dontSendNotification);
}

void LumaraNetworkConnectionsPanel::ModeButton::OnColourChanged(juce::Colour c)
{
    icon = createDrawableFromSvg(value == ModeType::Wifi ? network_artwork::wifiSymbolSvg : network_artwork::portSvg);
    if (icon)
        icon->replaceColour(juce::Colour(0xFF000000), c);
    repaint();
}

void LumaraNetworkConnectionsPanel::ModeButton::paintButton(juce::Graphics& g, bool, bool down)
{
    auto area = getLocalBounds().toFloat();
    if (getToggleState())
    {
        g.setColour(juce::Colours::white);
        g.fillEllipse(area);
        area = area.reduced(3.0f);
    }
    g.setColour(juce::Colour(down ? 0xFF323232 : 0xFF3D3C3C));
    g.fillEllipse(area);
    if (icon)
    {
        const auto a = area.toNearestInt();
        icon->drawWithin(
            g,
            juce::Rectangle<int>(a.getX() + (a.getWidth() - 36) / 2, a.getY() + (a.getHeight() - 25) / 2, 36, 25)
                .toFloat(),
            juce::RectanglePlacement::centred, 1.0f);
    }
}

// --- EthernetPanel ---------------------------------------------------------------

LumaraNetworkConnectionsPanel::EthernetPanel::EthernetPanel(Session& s, Property_Base<UID>& t)
    : session(s),
      target(t),
      crossIcon(createDrawableFromSvg(network_artwork::crossSvg)),
      alertLookAndFeel(std::make_unique<AlertWindowLookAndFeel>(createDrawableFromSvg(network_artwork::warningSvg),
                                                                std::pair { 54, 47 }))
{
    statusLabel.setFont(pageFont());
    statusLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(statusLabel);

    advancedButton.getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), 17.0);
    advancedButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF3D3C3C));
    advancedButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF3D3C3C));
    advancedButton.onClick = [this] { ShowDHCPPopover(); };
    addAndMakeVisible(advancedButton);

    activeConnection = active.changed.connect([this](bool on) { OnActiveChanged(on); });
    applyConnection = popover.apply.connect([this](DHCPPopover::ApplyMode how) { ApplyDHCPSettings(how); });
    setLookAndFeel(alertLookAndFeel.get());
}

LumaraNetworkConnectionsPanel::EthernetPanel::~EthernetPanel()
{
    CloseCallOut();
    setLookAndFeel(nullptr);
}

void LumaraNetworkConnectionsPanel::EthernetPanel::CloseCallOut()
{
    // The holder is the box's; the editor stays ours, so it leaves the holder
    // before the box deletes it.
    if (alert != nullptr)
        alert->exitModalState(0);
    if (auto* box = getCallOut())
    {
        if (auto* holder = popover.getParentComponent())
            holder->removeChildComponent(&popover);
        box->exitModalState(0);
    }
}

void LumaraNetworkConnectionsPanel::EthernetPanel::OnActiveChanged(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    followTargetWhile(on, target, targetConnection, [this](UID uid) { OnTargetChanged(uid); });
    setVisible(on);
}

void LumaraNetworkConnectionsPanel::EthernetPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    CloseCallOut();
    connections.clear();
    if (uid.isNone())
        return;
    auto& net = GetLumaraInfo(session, uid).network;
    connections.emplace_back(net.wiredStatus.changed.connect([this](Status) { UpdateConnectionState(); }));
    for (auto* text : { &net.wiredAddress, &net.wiredSubnetMask, &net.wiredGateway })
        connections.emplace_back(text->changed.connect([this](const juce::String&) { UpdateConnectionState(); }));
    UpdateConnectionState();
}

void LumaraNetworkConnectionsPanel::EthernetPanel::UpdateConnectionState()
{
    const auto& net = GetLumaraInfo(session, target.get()).network;
    const int status = static_cast<int>(net.wiredStatus.get());
    const bool hasAddress = net.wiredAddress.get().isNotEmpty();
    juce::String text;
    juce::uint32 colour = 0x00000000;
    if (status == 0)
        text = "Please connect a network cable to the device", colour = 0xFFFFFFFF;
    else if (status == 1 || (status == 3 && !hasAddress))
        text = "Acquiring IP Address", colour = amber;
    else if (status == 3)
        text = "Connected", colour = green;

    statusColour = juce::Colour(colour);
    statusIcon = createDrawableFromSvg(network_artwork::cableSvg);
    if (statusIcon)
        statusIcon->replaceColour(juce::Colour(0xFF000000), statusColour);
    statusLabel.setText(text, juce::dontSendNotification);
    statusLabel.setColour(juce::Label::textColourId, statusColour);
    cachedStatus = status;
    const bool connected = status == 3 && hasAddress;
    cachedAddress = connected ? shownDeviceText(net.wiredAddress.get()) : juce::String();
    cachedSubnet = connected ? shownDeviceText(net.wiredSubnetMask.get()) : juce::String();
    cachedGateway = connected ? shownDeviceText(net.wiredGateway.get()) : juce::String();
    repaint();
}

juce::Rectangle<int> LumaraNetworkConnectionsPanel::EthernetPanel::statusIconBox() const
{
    const int w = getWidth(), h = getHeight();
    // Centred as the page's texts are: 281 on a page of 640, wherever the
    // tab makes the page wider.
    const int x = juce::jmax(0, (w - 77) / 2), y = juce::jmin(h, 96);
    return { x, y, juce::jmin(77, w - x), juce::jlimit(0, 37, h - 96) };
}

juce::Rectangle<int> LumaraNetworkConnectionsPanel::EthernetPanel::crossBox() const
{
    const auto icon = statusIconBox();
    return { icon.getX() + (icon.getWidth() - 20) / 2 + 47, icon.getY() + (icon.getHeight() - 20) / 2 + 8, 20, 20 };
}

void LumaraNetworkConnectionsPanel::EthernetPanel::paint(juce::Graphics& g)
{
    if (statusIcon)
    {
        statusIcon->drawWithin(g, statusIconBox().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        if (cachedStatus == 0 && crossIcon)
            crossIcon->drawWithin(g, crossBox().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    if (cachedStatus != 3 || cachedAddress.isEmpty())
        return;
    const int w = getWidth();
    g.setFont(pageFont());
    const std::pair<const char*, const juce::String*> rows[] = { { "IP Address", &cachedAddress },
                                                                 { "Subnet", &cachedSubnet },
                                                                 { "Gateway", &cachedGateway } };
    int y = 96 + 37 + 60;
    for (const auto& [caption, value] : rows)
    {
        g.setColour(juce::Colour(0xFF5F5F5F));
        g.drawText(caption, 0, y, w / 2 - 12, 30, juce::Justification::centredRight, true);
        g.setColour(juce::Colours::white);
        g.drawText(*value, w / 2 + 12, y, w - (w / 2 + 12), 30, juce::Justification::centredLeft, true);
        y += 30;
    }
}

void LumaraNetworkConnectionsPanel::EthernetPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    statusLabel.setBounds(0, 163, w, 24);
    advancedButton.setBounds((w - 316) / 2, juce::jmax(0, h - 47), 316, 35);
}

void LumaraNetworkConnectionsPanel::EthernetPanel::ShowDHCPPopover()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    popover.dhcpInfo.set(GetLumaraInfo(session, target.get()).network.wiredDhcp.get());
    const auto screen = getScreenBounds();
    const juce::Point<int> anchor(screen.getX() + (screen.getWidth() - 1) / 2,
                                  screen.getY() + (screen.getHeight() - 1) / 2 - 189);
    CloseCallOut();

    struct Holder final : juce::Component
    {
        ~Holder() override { removeAllChildren(); }
    };
    auto holder = std::make_unique<Holder>();
    holder->setSize(601, 379);
    popover.setTopLeftPosition(0, 0);
    popover.setVisible(true);
    holder->addAndMakeVisible(popover);
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(holder), { anchor.x, anchor.y, 1, 1 }, nullptr);
    box.setComponentID("ColourFilter");
    box.setLookAndFeel(&popover.getLookAndFeel());
    box.setArrowSize(0.0f);
    box.setDismissalMouseClicksAreAlwaysConsumed(false);
}

void LumaraNetworkConnectionsPanel::EthernetPanel::ShowAlert(const juce::String& message)
{
    auto* holder = popover.getParentComponent();
    if (getCallOut() == nullptr || holder == nullptr)
    {
        juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                         .withIconType(juce::MessageBoxIconType::NoIcon)
                                         .withTitle({})
                                         .withMessage(message)
                                         .withButton("Dismiss")
                                         .withAssociatedComponent(this),
                                     nullptr);
        alert = juce::Component::getCurrentlyModalComponent();
    }
    else
    {
        // Over the editor, in its call-out, and taking no focus: an alert
        // window of its own, or a focus moved by it, lets the window system
        // focus the page below, and the call-out closes with the edits when
        // its program loses the focus.
        // No associated component: the window would keep a plain pointer to it.
        auto* window = alertLookAndFeel->createAlertWindow({}, message, "Dismiss", {}, {},
                                                           juce::MessageBoxIconType::NoIcon, 1, nullptr);
        holder->addAndMakeVisible(window);
        window->setCentrePosition(holder->getLocalBounds().getCentre());
        window->enterModalState(false, nullptr, true);
        alert = window;
    }
    alertMessage = message;
}

void LumaraNetworkConnectionsPanel::EthernetPanel::ApplyDHCPSettings(DHCPPopover::ApplyMode how)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto info = popover.dhcpInfo.get();
    const bool allowEmpty = info.mode == 0;
    const std::pair<const juce::String*, const char*> checks[] = {
        { &info.ipAddress, "Invalid IP Address" },
        { &info.subnetMask, "Invalid Netmask" },
        { &info.gateway, "Invalid Gateway" },
        { &info.primaryDns, "Invalid Primary DNS" },
        { &info.secondaryDns, "Invalid Secondary DNS" },
    };
    for (std::size_t i = 0; i < std::size(checks); ++i)
    {
        // The DNS fields may always stay empty.
        if (ParseIPv4Address(*checks[i].first, allowEmpty || i >= 3).isNotEmpty())
        {
            ShowAlert(checks[i].second);
            alertMessage = checks[i].second;
            return;
        }
    }
    GetLumaraInfo(session, target.get()).network.wiredDhcp.set(info);
    if (how == DHCPPopover::ApplyMode::Static)
        CloseCallOut();
}

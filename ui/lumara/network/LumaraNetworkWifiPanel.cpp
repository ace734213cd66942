#include "ui/lumara/network/LumaraNetworkConnectionsPanel.h"

#include "ui/lumara/network/NetworkArtwork.h"

#include "common/ThreadChecks.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/LookAndFeelWithGradients.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/FollowTargetWhile.h"
#include "ui/lumara/kit/ProgressSpinner.h"
#include "ui/lumara/network/WifiAccessPointItem.h"
#include "update/manifest/LumaraFirmwareLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace {

using Status = LumaraEnums::ConnectionStatus;
using Mode = LumaraNetworkConnectionsPanel::WifiPanel::ModeType;
using AccessPoint = LumaraSystemRecords::WifiAccessPoint;

juce::uint32 statusColourOf(Mode m)
{
    switch (m)
    {
        case Mode::Joining:
        case Mode::NoAddress: return 0xFF5F5F5F;
        case Mode::JoinFailed: return 0xFFFF0055;
        case Mode::Joined: return 0xFF1FEF81;
        default: return 0xFFFFFFFF;
    }
}

// Consoles before 1.0.3 build 624 send no scan-complete notice. A text that
// does not read as a version counts as new.
bool sendsNoScanComplete(const juce::String& version)
{
    const auto v = readLumaraVersion(version);
    if (!v)
        return false;
    if (v->major == 1 && v->minor == 0 && v->patch == 3)
        return v->build < 624;
    return std::int64_t(v->major) * 65536 + std::int64_t(v->minor) * 256 + v->patch < 0x010003;
}

// NaN sorts as no signal, as the row draws it: a comparison with NaN would
// break the sort's ordering.
float sortLevel(float level)
{
    return std::isnan(level) ? 0.0f : level;
}

juce::String quoted(const char* lead, const juce::String& name)
{
    return juce::String(lead) + " \"" + shownDeviceText(name) + "\"";
}

struct Band
{
    int top, height;
};

// Takes bands from the top, each cut to what remains.
struct Bands
{
    explicit Bands(int total) : left(total) {}
    Band take(int nominal)
    {
        const int h = juce::jlimit(0, juce::jmax(0, left), nominal);
        const Band b { y, h };
        y += h;
        left -= h;
        return b;
    }
    int y = 0, left;
};

juce::Rectangle<int> centredIn(int w, Band b, int width, int height)
{
    return { (w - width) / 2, b.top + (b.height - height) / 2, width, height };
}

} // namespace

LumaraNetworkConnectionsPanel::WifiPanel::WifiPanel(Session& s, Property_Base<UID>& t)
    : session(s),
      target(t),
      crossIcon(createDrawableFromSvg(network_artwork::crossSvg)),
      scanSpinner(std::make_unique<ProgressSpinner>(s.clock(), juce::Colour(0xFF0645BF), juce::Colour(0x00000000))),
      joinSpinner(std::make_unique<ProgressSpinner>(s.clock(), juce::Colour(0xFF0645BF), juce::Colour(0x00000000))),
      cancelLook(std::make_unique<LookAndFeelWithGradients>()),
      scanTimer(s.clock(), [this] { RequestScan(); })
{
    const auto font = getAppFont(0, 1.0f).withPointHeight(17.0f);
    const auto label = [&](juce::Label& l, const char* text) {
        l.setText(text, juce::dontSendNotification);
        l.setFont(font);
        l.setJustificationType(juce::Justification::centred);
        addChildComponent(l);
    };
    const auto button = [&](juce::TextButton& b, juce::uint32 fill, juce::uint32 text) {
        b.getProperties().set(juce::Identifier(StyleKeys::fontSizeKey), 17.0);
        b.setColour(juce::TextButton::buttonColourId, juce::Colour(fill));
        b.setColour(juce::TextButton::textColourOffId, juce::Colour(text));
        b.setColour(juce::TextButton::textColourOnId, juce::Colour(text));
        b.addListener(this);
        addChildComponent(b);
    };

    label(joinLabel, "Please join a network");
    button(searchButton, 0xFF308FFF, 0xFFFFFFFF);
    addChildComponent(*scanSpinner);
    label(searchingLabel, "Searching for Networks");
    listViewport.setViewedComponent(&listContent, false);
    listViewport.setScrollBarThickness(4);
    listViewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFFD9D9D9));
    addChildComponent(listViewport);
    label(promptHeader, "Enter Password");
    addChildComponent(passwordWidget);
    button(cancelButton, 0x00000000, 0xFFFFFFFF);
    cancelButton.setLookAndFeel(cancelLook.get());
    cancelButton.getProperties().set(juce::Identifier(StyleKeys::gradientTopOffKey), int(0xFF2D2D2D));
    cancelButton.getProperties().set(juce::Identifier(StyleKeys::gradientBottomOffKey), int(0xFF424242));
    button(connectButton, 0xFF308FFF, 0xFFFFFFFF);
    label(progressLabel, "Connecting to");
    addChildComponent(*joinSpinner);
    label(failureLabel, "Failed to connect to");
    button(okButton, 0xFF308FFF, 0xFFFFFFFF);
    label(connectedLabel, "Connected to");
    label(addressLabel, "No IP Address");
    button(retryButton, 0xFFFFDF37, 0xFF000000);
    button(networkButton, 0xFFFFDF37, 0xFF000000);
    button(disconnectButton, 0xFFFF2C2C, 0xFFFFFFFF);

    ownConnections.emplace_back(active.changed.connect([this](bool on) { OnActiveChanged(on); }));
    ownConnections.emplace_back(mode.changed.connect([this](ModeType m) { OnModeChanged(m); }));
    ownConnections.emplace_back(passwordWidget.returnPressed.connect([this] { Connect(); }));
    setVisible(false);
}

LumaraNetworkConnectionsPanel::WifiPanel::~WifiPanel()
{
    scanTimer.stop();
    cancelButton.setLookAndFeel(nullptr);
    targetConnection.disconnect();
    modelConnections.clear();
    promptRow.reset();
    rows.clear();
    listViewport.setViewedComponent(nullptr, false);
}

juce::Component& LumaraNetworkConnectionsPanel::WifiPanel::getChild(Child c)
{
    juce::Component* const children[] = { &joinLabel,     &searchButton,    &*scanSpinner,   &searchingLabel,
                                          &listViewport,  &promptHeader,    &passwordWidget, &cancelButton,
                                          &connectButton, &progressLabel,   &*joinSpinner,   &failureLabel,
                                          &okButton,      &connectedLabel,  &addressLabel,   &retryButton,
                                          &networkButton, &disconnectButton };
    return *children[static_cast<int>(c)];
}

LumaraInfo& LumaraNetworkConnectionsPanel::WifiPanel::model()
{
    return GetLumaraInfo(session, target.get());
}

void LumaraNetworkConnectionsPanel::WifiPanel::OnActiveChanged(bool on)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The password lives only while the page shows.
    if (!on)
        passwordWidget.getEditor().clear();
    followTargetWhile(on, target, targetConnection, [this](UID uid) { OnTargetChanged(uid); });
    setVisible(on);
    UpdateRunning();
}

void LumaraNetworkConnectionsPanel::WifiPanel::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    modelConnections.clear();
    if (!uid.isNone())
    {
        // A password typed for one console never goes to another.
        if (uid != boundUid)
            passwordWidget.getEditor().clear();
        boundUid = uid;
        auto& net = GetLumaraInfo(session, uid).network;
        modelConnections.emplace_back(net.wifiEnabled.changed.connect([this](bool) { UpdateMode(); }));
        modelConnections.emplace_back(net.wifiStatus.changed.connect([this](Status) { UpdateMode(); }));
        modelConnections.emplace_back(
            net.wifiAddress.changed.connect([this](const juce::String& a) { OnWifiAddressChanged(a); }));
        modelConnections.emplace_back(
            net.wifiReportText.changed.connect([this](const juce::String& n) { OnWifiSSIDChanged(n); }));
        OnWifiAddressChanged(net.wifiAddress.get());
        OnWifiSSIDChanged(net.wifiReportText.get());
        modelConnections.emplace_back(net.scanComplete.connect([this] { OnWifiScanComplete(); }));
        if (sendsNoScanComplete(session.GetDevice(uid).lumaraSoftwareVersion.get()))
            modelConnections.emplace_back(
                net.accessPoints.changed.connect([this](const std::vector<AccessPoint>&) { OnWifiScanComplete(); }));
        OnWifiScanComplete();
    }
    UpdateMode();
}

void LumaraNetworkConnectionsPanel::WifiPanel::UpdateMode()
{
    const auto uid = target.get();
    if (uid.isNone())
    {
        mode.set(ModeType::NoDevice);
        return;
    }
    const auto& net = GetLumaraInfo(session, uid).network;
    if (!net.wifiEnabled.get())
    {
        mode.set(ModeType::Idle);
        return;
    }
    switch (net.wifiStatus.get())
    {
        case Status::notConnected: mode.set(ModeType::Idle); break;
        case Status::wirelessFlagged: mode.set(ModeType::Joining); break;
        case Status::failed: mode.set(ModeType::JoinFailed); break;
        case Status::connected:
            mode.set(net.wifiAddress.get().isNotEmpty() ? ModeType::Joined : ModeType::NoAddress);
            break;
        default: // a state we do not know keeps what is shown
            break;
    }
}

void LumaraNetworkConnectionsPanel::WifiPanel::OnModeChanged(ModeType m)
{
    statusIcon = createDrawableFromSvg(network_artwork::wifiSymbolSvg);
    joinLabel.setVisible(m == ModeType::Idle);
    searchButton.setVisible(m == ModeType::Idle);
    searchingLabel.setVisible(m == ModeType::Scanning);
    listViewport.setVisible(m == ModeType::Scanning);

    scanTimer.stop();
    UpdateRunning(); // the first scan at once, then every period

    promptRow.reset();
    if (m == ModeType::EnterCredentials)
    {
        promptRow = std::make_unique<WifiAccessPointItem>(selectedAccessPoint);
        promptRow->justification = juce::Justification::centred;
        promptRow->drawBackground = false;
        addAndMakeVisible(*promptRow);
        promptHeader.setText(selectedAccessPoint.secondFlag ? "Enter Password" : "Connect To",
                             juce::dontSendNotification);
    }
    for (juce::Component* c : { (juce::Component*) &promptHeader, (juce::Component*) &passwordWidget,
                                (juce::Component*) &cancelButton, (juce::Component*) &connectButton })
        c->setVisible(m == ModeType::EnterCredentials);

    if (m == ModeType::Joining)
        progressLabel.setText(quoted("Connecting to", selectedAccessPoint.name), juce::dontSendNotification);
    progressLabel.setVisible(m == ModeType::Joining);
    if (m == ModeType::JoinFailed)
        failureLabel.setText(quoted("Failed to connect to", selectedAccessPoint.name), juce::dontSendNotification);
    failureLabel.setVisible(m == ModeType::JoinFailed);
    okButton.setVisible(m == ModeType::JoinFailed);

    const bool linked = m == ModeType::NoAddress || m == ModeType::Joined;
    connectedLabel.setVisible(linked);
    addressLabel.setVisible(linked);
    retryButton.setVisible(m == ModeType::NoAddress && retryCount < 3);
    networkButton.setVisible(m == ModeType::NoAddress && retryCount >= 3);
    disconnectButton.setVisible(m == ModeType::Joined);

    statusColour = juce::Colour(statusColourOf(m));
    if (statusIcon)
        statusIcon->replaceColour(juce::Colour(0xFF000000), statusColour);
    repaint();
    resized();
}

void LumaraNetworkConnectionsPanel::WifiPanel::UpdateRunning()
{
    // Spinners and scans run only on the page shown.
    const bool shown = active.get();
    scanSpinner->spinning.set(shown && mode.get() == ModeType::Scanning);
    scanSpinner->setVisible(shown && mode.get() == ModeType::Scanning);
    joinSpinner->spinning.set(shown && mode.get() == ModeType::Joining);
    joinSpinner->setVisible(shown && mode.get() == ModeType::Joining);
    const bool scanning = shown && mode.get() == ModeType::Scanning;
    if (!scanning)
        scanTimer.stop();
    else if (!scanTimer.isRunning())
    {
        scanTimer.start(scanPeriodMs);
        RequestScan();
    }
}

void LumaraNetworkConnectionsPanel::WifiPanel::RequestScan()
{
    model().network.scan();
}

void LumaraNetworkConnectionsPanel::WifiPanel::OnWifiScanComplete()
{
    auto listed = model().network.accessPoints.get();
    std::sort(listed.begin(), listed.end(), [](const AccessPoint& a, const AccessPoint& b) {
        if (a.firstFlag != b.firstFlag)
            return a.firstFlag;
        const float la = sortLevel(a.level), lb = sortLevel(b.level);
        if (la != lb)
            return la > lb;
        return a.name.compare(b.name) < 0;
    });

    // Rows of names still listed are kept as they are, icons and all.
    std::multimap<juce::String, std::unique_ptr<WifiAccessPointItem>> kept;
    for (auto& row : rows)
        kept.emplace(row->getAccessPoint().name, std::move(row));
    rows.clear();
    for (const auto& point : listed)
    {
        if (auto found = kept.find(point.name); found != kept.end())
        {
            rows.push_back(std::move(found->second));
            kept.erase(found);
            continue;
        }
        auto row = std::make_unique<WifiAccessPointItem>(point);
        row->onClick = [this, point] {
            selectedAccessPoint = point;
            mode.set(ModeType::EnterCredentials);
            passwordWidget.getEditor().setText({}, false);
        };
        listContent.addAndMakeVisible(*row);
        rows.push_back(std::move(row));
    }
    kept.clear(); // vanished networks
    resized();
}

void LumaraNetworkConnectionsPanel::WifiPanel::Connect()
{
    model().network.connect(std::make_pair(selectedAccessPoint.name, passwordWidget.getEditor().getText()));
}

void LumaraNetworkConnectionsPanel::WifiPanel::buttonClicked(juce::Button* b)
{
    if (b == &searchButton || b == &cancelButton || b == &okButton || b == &networkButton)
        mode.set(ModeType::Scanning);
    else if (b == &connectButton)
    {
        Connect();
        retryCount = 0;
    }
    else if (b == &retryButton)
    {
        Connect();
        ++retryCount;
    }
    else if (b == &disconnectButton)
        model().network.deleteNetwork();
}

void LumaraNetworkConnectionsPanel::WifiPanel::OnWifiAddressChanged(const juce::String& address)
{
    if (address.isNotEmpty())
    {
        addressLabel.setText("IP Address " + shownDeviceText(address), juce::dontSendNotification);
        addressLabel.setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFF));
    }
    else
    {
        addressLabel.setText("No IP Address", juce::dontSendNotification);
        addressLabel.setColour(juce::Label::textColourId, juce::Colour(0xFFFFDF37));
    }
    UpdateMode();
}

void LumaraNetworkConnectionsPanel::WifiPanel::OnWifiSSIDChanged(const juce::String& ssid)
{
    connectedLabel.setText(quoted("Connected to", ssid), juce::dontSendNotification);
    selectedAccessPoint.name = ssid;
    progressLabel.setText(quoted("Connecting to", selectedAccessPoint.name), juce::dontSendNotification);
}

juce::Rectangle<int> LumaraNetworkConnectionsPanel::WifiPanel::statusIconBox() const
{
    const int top = mode.get() == ModeType::Idle ? 96 : 105;
    Bands bands(getHeight());
    bands.take(top);
    const auto band = bands.take(45);
    return { (getWidth() - 62) / 2, band.top, 62, band.height };
}

juce::Rectangle<int> LumaraNetworkConnectionsPanel::WifiPanel::crossBox() const
{
    const auto box = statusIconBox();
    return { box.getX() + 42, box.getY() + 25, 20, 20 };
}

void LumaraNetworkConnectionsPanel::WifiPanel::paint(juce::Graphics& g)
{
    const auto m = mode.get();
    const bool iconShown = m == ModeType::Idle || m == ModeType::Joining || m == ModeType::JoinFailed
                           || m == ModeType::NoAddress || m == ModeType::Joined;
    if (!iconShown || !statusIcon)
        return;
    statusIcon->drawWithin(g, statusIconBox().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    if (m == ModeType::Idle && crossIcon)
        crossIcon->drawWithin(g, crossBox().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void LumaraNetworkConnectionsPanel::WifiPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int scrolled = listViewport.getViewPositionY();
    {
        Bands b(h);
        b.take(155);
        const auto label = b.take(25);
        b.take(15);
        joinLabel.setBounds(0, label.top, w, label.height);
        searchButton.setBounds(centredIn(w, b.take(49), 199, 49));
    }
    {
        Bands b(h);
        b.take(65);
        const auto block = b.take(250);
        const int x0 = (w - 350) / 2, y0 = block.top + (block.height - 250) / 2;
        searchingLabel.setBounds(x0, y0, 350, 33);
        scanSpinner->setBounds(x0, y0 + 6, 20, 20);
        listViewport.setBounds(x0, y0 + 33, 350, 217);
        const int rowWidth = 346 - listViewport.getScrollBarThickness();
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i]->setBounds(0, 43 * int(i), rowWidth, 38);
        listContent.setSize(rowWidth, 43 * int(rows.size()));
    }
    {
        Bands b(h);
        b.take(65);
        const auto header = b.take(33);
        promptHeader.setBounds(0, header.top, w, header.height);
        b.take(4);
        const int x1 = (w - 332) / 2;
        if (promptRow)
        {
            const auto row = b.take(38);
            promptRow->setBounds(x1, row.top, 332, row.height);
        }
        b.take(18);
        const auto field = b.take(38);
        passwordWidget.setBounds(x1, field.top, 332, field.height);
        b.take(18);
        const auto buttons = b.take(49);
        cancelButton.setBounds(centredIn(w, buttons, 332, 38).withWidth(160));
        connectButton.setBounds(centredIn(w, buttons, 332, 38).withTrimmedLeft(172));
    }
    for (auto* label : { &progressLabel, &failureLabel })
    {
        Bands b(h);
        b.take(176);
        const auto band = b.take(24);
        label->setBounds(0, band.top, w, band.height);
        b.take(26);
        if (label == &progressLabel)
            joinSpinner->setBounds(centredIn(w, b.take(29), 29, 29));
        else
            okButton.setBounds(centredIn(w, b.take(49), 199, 49));
    }
    {
        Bands b(h);
        b.take(166);
        const auto first = b.take(24), second = b.take(24);
        connectedLabel.setBounds(0, first.top, w, first.height);
        addressLabel.setBounds(0, second.top, w, second.height);
        b.take(16);
        const auto buttons = centredIn(w, b.take(49), 199, 49);
        for (auto* button : { &retryButton, &networkButton, &disconnectButton })
            button->setBounds(buttons);
    }
    listViewport.setViewPosition(0, scrolled);
}

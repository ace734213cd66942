/*
 * Shows the console's network settings as a grid of address rows with icons, followed by DNS and
 * DHCP lines. The grid rests on one shared index: gridProperties, gridValues and the layout all
 * use k, with k / 3 as the row and k % 3 as the column. Text changes only rewrite labels, whereas
 * a change of cellUSBFound shows or hides the third row and lays the page out again. Painting
 * depends on that layout, since resized computes the areas in which paint draws the icons.
 */
#include "ui/console/settings/system/NetworkInfo.h"

#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/UIColours.h"

namespace {

void setUpText(juce::Label& l, juce::Justification j)
{
    l.setFont(getAppFont(0, 1.0f).withPointHeight(20.0f));
    l.setOpaque(false);
    l.setEditable(false);
    l.setColour(juce::Label::textColourId, GetUIColour(64));
    l.setJustificationType(j);
    // One line; a long console text ends in an ellipsis, never wraps.
    l.setMinimumHorizontalScale(1.0f);
}

// Row icons of our own at the stated sizes: white outlines.
std::unique_ptr<juce::Drawable> makeRowIcon(float w, float h, int kind)
{
    juce::Path p;
    if (kind == 0)
    {
        p.addRoundedRectangle(2.0f, 8.0f, w - 4.0f, h - 16.0f, 4.0f);
        // Four slots of width 8 at a pitch of 16, so they start at 14, 30, 46 and 62 within the 84
        // wide icon.
        for (int i = 0; i < 4; ++i)
            p.addRectangle(14.0f + float(i) * 16.0f, 16.0f, 8.0f, 7.0f);
    }
    else
    {
        // Three arcs with radii 10, 22 and 34 around one centre, each reaching 0.8 radians to
        // either side of straight up. At a height of 49 the centre is at y 43 and the outer arc
        // peaks at 9.
        for (int i = 0; i < 3; ++i)
            p.addCentredArc(w / 2.0f, h - 6.0f, 10.0f + float(i) * 12.0f, 10.0f + float(i) * 12.0f, 0.0f, -0.8f, 0.8f,
                            true);
        if (kind == 2)
            p.addRectangle(w - 10.0f, 4.0f, 6.0f, h - 8.0f);
    }
    // Every kind gets this dot; its centre, 6 above the bottom edge, is also the centre of the
    // arcs.
    p.addEllipse(w / 2.0f - 3.0f, h - 9.0f, 6.0f, 6.0f);
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(p);
    // Without the transparent fill the shapes would be painted solid instead of as outlines.
    d->setFill(juce::Colours::transparentBlack);
    d->setStrokeFill(juce::Colours::white);
    d->setStrokeType(juce::PathStrokeType(2.0f));
    return d;
}

} // namespace

std::array<SyncProperty<juce::String>*, 9> NetworkInfo::gridProperties() const
{
    // The order is a contract: entry k feeds gridValues[k], and entries 6 to 8 must remain the
    // cellular row, because the code that hides it counts from 6. For example, entry 4 is the
    // Wi-Fi subnet mask, in row 1 and column 1.
    return { &network.ipAddress,     &network.subnetMask,     &network.gateway,
             &network.wifiIpAddress, &network.wifiSubnetMask, &network.wifiGateway,
             &network.cellIpAddress, &network.cellSubnetMask, &network.cellGateway };
}

NetworkInfo::NetworkInfo(Mx2NetworkData& n) : network(n)
{
    setOpaque(false);
    const std::array<std::pair<juce::Label*, const char*>, 6> fixed { { { &ipAddressHeading, "IP Address" },
                                                                        { &subnetMaskHeading, "Subnet Mask" },
                                                                        { &gatewayHeading, "Gateway" },
                                                                        { &primaryDnsCaption, "Primary DNS" },
                                                                        { &secondaryDnsCaption, "Secondary DNS" },
                                                                        { &dhcpCaption, "DHCP" } } };
    for (size_t i = 0; i < fixed.size(); ++i)
    {
        // The first three entries are the column headings; the rest are captions set right-aligned
        // against their values. A new heading must go before index 3 and move this limit.
        setUpText(*fixed[i].first, i < 3 ? juce::Justification::centred : juce::Justification::centredRight);
        fixed[i].first->setText(TRANS(fixed[i].second), juce::dontSendNotification);
        addAndMakeVisible(*fixed[i].first);
    }
    for (auto* value : { &primaryDnsValue, &secondaryDnsValue, &dhcpValue })
    {
        setUpText(*value, juce::Justification::centredLeft);
        // These values are read out through their captions' descriptions. The grid values have no
        // caption of their own, so they stay accessible.
        value->setAccessible(false);
        addAndMakeVisible(*value);
    }
    footLabel.setFont(getAppFont(0, 1.0f).withPointHeight(15.0f));
    footLabel.setOpaque(false);
    footLabel.setEditable(false);
    footLabel.setColour(juce::Label::textColourId, GetUIColour(64));
    footLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(footLabel);
    for (auto& value : gridValues)
    {
        setUpText(value, juce::Justification::centred);
        addAndMakeVisible(value);
    }
    wiredIcon = makeRowIcon(84.0f, 39.0f, 0);
    wifiIcon = makeRowIcon(66.0f, 49.0f, 1);
    cellIcon = makeRowIcon(67.0f, 49.0f, 2);

    // The page is a listener for two value types, and each cast picks the base that belongs to the
    // property. The destructor makes the same casts, so it removes the very pointers added here.
    auto* strings = static_cast<SyncPropertyBase<juce::String>::Listener*>(this);
    auto* bools = static_cast<SyncPropertyBase<bool>::Listener*>(this);
    for (auto* p : gridProperties())
    {
        // Removing before adding keeps this page from being registered twice.
        p->RemoveListener(strings);
        p->AddListener(strings);
    }
    for (auto* p : { &network.primaryDns, &network.secondaryDns })
    {
        p->RemoveListener(strings);
        p->AddListener(strings);
    }
    for (auto* p : { &network.wifiDHCP, &network.cellUSBFound })
    {
        p->RemoveListener(bools);
        p->AddListener(bools);
    }
    for (auto* p : gridProperties())
        OnChanged(*p);
    OnChanged(static_cast<SyncPropertyBase<bool>&>(network.wifiDHCP));
    // This call also runs resized. The page has no size yet, so that layout is provisional until
    // real bounds arrive.
    OnChanged(static_cast<SyncPropertyBase<bool>&>(network.cellUSBFound));
    OnChanged(static_cast<SyncPropertyBase<juce::String>&>(network.primaryDns));
    OnChanged(static_cast<SyncPropertyBase<juce::String>&>(network.secondaryDns));
}

// The properties belong to network and not to this page, so a registration left behind would lead
// their next change to a destroyed listener.
NetworkInfo::~NetworkInfo()
{
    auto* strings = static_cast<SyncPropertyBase<juce::String>::Listener*>(this);
    auto* bools = static_cast<SyncPropertyBase<bool>::Listener*>(this);
    for (auto* p : gridProperties())
        p->RemoveListener(strings);
    network.primaryDns.RemoveListener(strings);
    network.secondaryDns.RemoveListener(strings);
    network.wifiDHCP.RemoveListener(bools);
    network.cellUSBFound.RemoveListener(bools);
}

void NetworkInfo::OnChanged(SyncPropertyBase<juce::String>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto grid = gridProperties();
    for (size_t k = 0; k < grid.size(); ++k)
        if (&p == grid[k])
        {
            const auto v = shownDeviceText(p.Get());
            // An empty grid value shows a dash, so the cell does not look blank; an empty DNS
            // value further down stays empty.
            gridValues[k].setText(v.isEmpty() ? juce::String(" - ") : v, juce::dontSendNotification);
            gridValues[k].setDescription(gridValues[k].getText());
            return;
        }
    const std::array<std::tuple<SyncProperty<juce::String>*, juce::Label*, juce::Label*>, 2> dns { {
        { &network.primaryDns, &primaryDnsValue, &primaryDnsCaption },
        { &network.secondaryDns, &secondaryDnsValue, &secondaryDnsCaption },
    } };
    for (const auto& [property, value, caption] : dns)
        if (&p == property)
        {
            const auto v = shownDeviceText(p.Get());
            value->setText(v, juce::dontSendNotification);
            caption->setDescription(v);
            return;
        }
}

void NetworkInfo::OnChanged(SyncPropertyBase<bool>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (&p == &network.wifiDHCP)
    {
        dhcpValue.setText(TRANS(network.wifiDHCP.Get() ? "ON" : "OFF"), juce::dontSendNotification);
        dhcpCaption.setDescription(dhcpValue.getText());
    }
    else if (&p == &network.cellUSBFound)
    {
        cellularPresent = network.cellUSBFound.Get();
        // Hides or shows the cellular labels, which keep receiving text while hidden and so are up
        // to date when they reappear.
        for (size_t k = 6; k < gridValues.size(); ++k)
            gridValues[k].setVisible(cellularPresent);
        // The number of placed rows and the position of everything below them depend on
        // cellularPresent, so it must be set before this call.
        resized();
        repaint();
    }
}

void NetworkInfo::resized()
{
    const int cx = getWidth() / 2;
    ipAddressHeading.setBounds(cx - 256, 53, 171, 32);
    subnetMaskHeading.setBounds(cx - 85, 53, 171, 32);
    gatewayHeading.setBounds(cx + 86, 53, 171, 32);
    // The columns adjoin, each 171 wide. Every value placed takes a gap of 16 and a height of 32
    // off its column, which puts the rows at y 101, 149 and 197.
    std::array<juce::Rectangle<int>, 3> columns { juce::Rectangle<int>(cx - 256, 85, 171, 161),
                                                  juce::Rectangle<int>(cx - 85, 85, 171, 161),
                                                  juce::Rectangle<int>(cx + 86, 85, 171, 161) };
    const size_t placed = cellularPresent ? 9 : 6;
    for (size_t k = 0; k < placed; ++k)
    {
        auto& column = columns[k % 3];
        column.removeFromTop(16);
        gridValues[k].setBounds(column.removeFromTop(32));
    }
    for (size_t row = 0; row < 3; ++row)
        iconAreas[row] = row * 3 < placed ? gridValues[row * 3].getBounds().translated(-117, 0)
                                          : juce::Rectangle<int>(cx - 373, 101 + 48 * int(row), 171, 32);
    // Without the cellular row the grid ends at 181 and the DNS lines start at 213. With it the
    // grid ends at 229 and everything below moves down by 64, to start at 277.
    const int down = cellularPresent ? 64 : 0;
    const int t = 213 + down;
    primaryDnsCaption.setBounds(cx - 256, t, 234, 32);
    secondaryDnsCaption.setBounds(cx - 256, t + 32, 234, 32);
    dhcpCaption.setBounds(cx - 256, t + 64, 234, 32);
    primaryDnsValue.setBounds(cx + 23, t, 234, 32);
    secondaryDnsValue.setBounds(cx + 23, t + 32, 234, 32);
    dhcpValue.setBounds(cx + 23, t + 64, 234, 32);
    footLabel.setBounds(cx - 222, 351 + down, 445, 31);
}

void NetworkInfo::paint(juce::Graphics& g)
{
    wiredIcon->drawWithin(g, iconAreas[0].toFloat(), juce::RectanglePlacement::centred, 1.0f);
    wifiIcon->drawWithin(g, iconAreas[1].toFloat(), juce::RectanglePlacement::centred, 1.0f);
    // The cellular icon is painted and not a child component, so hiding the labels does not hide
    // it; it needs this check of its own.
    if (cellularPresent)
        cellIcon->drawWithin(g, iconAreas[2].toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

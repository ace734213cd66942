// The video page's outputs sub-page.
#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "lumara/model/LumaraModelLayout.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/video/LumaraVideoSubPages.h"
#include "ui/lumara/video/VideoArtwork.h"
#include "ui/lumara/video/VideoOutputItem.h"

namespace {

using OutputsPage = LumaraVideoPanel::OutputsPanel;
using OutputProp = Property_Base<LumaraEnums::VideoOutputType>;

// Indices into both videoOutputRows and rows, so the enumerators and the table's entries must stay
// in the same order.
enum Row
{
    hdmiA,
    hdmiB,
    usb1,
    ndi
};

// One row an output: its caption, icon and console member.
const struct
{
    const char* name;
    const char* icon;
    int iconHeight;
    bool offerOff;
    // Picks the row's property out of whichever console is targeted, so the table itself is tied
    // to no console.
    OutputProp& (*member)(LumaraInfo&);
} videoOutputRows[] = {
    // The tile "HDMI A" is the console's second HDMI output, "HDMI B" its first.
    { "HDMI A", video_artwork::hdmiPort, 22, false, [](LumaraInfo& i) -> OutputProp& { return i.hdmiOut2; } },
    { "HDMI B", video_artwork::hdmiPort, 22, false, [](LumaraInfo& i) -> OutputProp& { return i.hdmiOut1; } },
    { "USB 1", video_artwork::usbCPort, 22, false, [](LumaraInfo& i) -> OutputProp& { return i.usbOut1; } },
    { "NDI", video_artwork::ndiSymbol, 44, true, [](LumaraInfo& i) -> OutputProp& { return i.ndiSender.outputType; } },
};

constexpr int tileWidth = 165, tileRowHeight = 160, tileGap = 30, rowGap = 40;

} // namespace

// Builds the tiles without any console data; OnTargetChanged links them to a console when the
// target changes.
OutputsPage::OutputsPanel(Session& s, Property_Base<UID>& t) : session(s), target(t)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    title.setText(TRANS("Outputs"), juce::dontSendNotification);
    title.setFont(getAppFont(0, 1.0f).withPointHeight(17.0f));
    title.setColour(juce::Label::textColourId, juce::Colours::white);
    title.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(title);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& r = videoOutputRows[i];
        rows[i] = std::make_unique<VideoOutputItem>(TRANS(r.name), createDrawableFromSvg(r.icon), r.iconHeight,
                                                    r.offerOff);
        addAndMakeVisible(*rows[i]);
    }
    ndiNotice.setText("NDI is available over RJ45/Wired ethernet and USB-C 2", juce::dontSendNotification);
    ndiNotice.setFont(getAppFont(0, 1.0f).withPointHeight(15.0f));
    ndiNotice.setColour(juce::Label::textColourId, juce::Colour(0xffffdf37));
    ndiNotice.setJustificationType(juce::Justification::centredTop);
    // Added hidden, because UpdateNdiAvailability decides when it shows.
    addChildComponent(ndiNotice);
    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
}

OutputsPage::~OutputsPanel()
{
    // The target's link goes first, so that no change of target can refill the list cleared next.
    targetConnection.disconnect();
    connections.clear();
}

// Moves the page to another console. The former console's links are dropped before new ones are
// made, and with no target the tiles keep what they last showed.
void OutputsPage::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    connections.clear();
    if (uid.isNone())
        return;
    auto& info = GetLumaraInfo(session, uid);
    for (size_t i = 0; i < rows.size(); ++i)
        chainCopy(videoOutputRows[i].member(info), rows[i]->outputType, connections);
    // Stops at the shorter of the name slots and the console's sources. Each name goes to every
    // row, as each has its own box listing the cameras.
    for (size_t k = 0; k < VideoOutputItem::maxCameras && k < info.videoSources.size(); ++k)
        for (auto& row : rows)
            chainCopy(info.videoSources[k].name, row->cameraNames[k], connections);
    connections.emplace_back(
        info.switchingMode.changed.connect([this](LumaraEnums::SwitchingModeType m) { OnSwitchingModeChanged(m); }));
    auto& model = session.GetDevice(uid).lumaraModel;
    connections.emplace_back(model.changed.connect([this](LumaraBoardConfig::Model m) { OnModelChanged(m); }));
    connections.emplace_back(
        info.network.wiredStatus.changed.connect([this](LumaraEnums::ConnectionStatus) { UpdateNdiAvailability(); }));
    connections.emplace_back(
        info.network.usb2Status.changed.connect([this](LumaraEnums::ConnectionStatus) { UpdateNdiAvailability(); }));

    // The handlers above run on changes, so the present values are applied once by hand.
    OnModelChanged(model.get());
    OnSwitchingModeChanged(info.switchingMode.get());
    UpdateNdiAvailability();
}

// Instant mode makes Preview unavailable on every row; the row answers by disabling that choice,
// not by removing it.
void OutputsPage::OnSwitchingModeChanged(LumaraEnums::SwitchingModeType m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto& row : rows)
        row->previewUnavailable.set(m == LumaraEnums::SwitchingModeType::instant);
}

void OutputsPage::OnModelChanged(LumaraBoardConfig::Model m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto layout = GetLumaraModelLayout(m);
    for (auto& row : rows)
        row->cameraCount.set(layout.videoInputCount);
    rows[hdmiB]->setVisible(layout.hdmiOutputCount >= 2);
    // Hiding or showing a child does not lay the page out again, and the tiles after HDMI B depend
    // on whether it is there.
    resized();
}

// One connected link of the two is enough. The callers are OnTargetChanged, past its check for no
// target, and links that are dropped when the target changes.
void OutputsPage::UpdateNdiAvailability()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto& network = GetLumaraInfo(session, target.get()).network;
    const bool available = network.wiredStatus.get() == LumaraEnums::ConnectionStatus::connected
                           || network.usb2Status.get() == LumaraEnums::ConnectionStatus::connected;
    // Disabling the tile also disables the source box inside it, which fading alone would leave
    // usable.
    rows[ndi]->setEnabled(available);
    rows[ndi]->setFaded(!available);
    ndiNotice.setVisible(!available);
}

void OutputsPage::resized()
{
    const int w = getWidth(), h = getHeight();
    TopDownSteps steps { h };
    steps.take(65);
    const auto [titleY, titleH] = steps.take(26);
    title.setBounds(0, titleY, w, titleH);
    steps.take(37);
    // Plain variables, not a binding: the placing below follows them to the second row.
    int rowY = 0, rowH = 0;
    std::tie(rowY, rowH) = steps.take(tileRowHeight);

    // Three tiles and two gaps, 3 * 165 + 2 * 30 = 555, are centred; a fourth tile runs on to the
    // right of them.
    const int x0 = (w - 555) / 2;
    int x = x0;
    const int right = w;
    // Puts a tile at x and moves x past it and its gap. Near the right edge both shrink to what is
    // left, down to zero.
    const auto place = [&](VideoOutputItem& item) {
        const int width = std::clamp(right - x, 0, tileWidth);
        item.setBounds(x, rowY, width, rowH);
        x += width;
        x += std::clamp(right - x, 0, tileGap);
    };
    place(*rows[hdmiA]);
    if (rows[hdmiB]->isVisible())
        place(*rows[hdmiB]);
    place(*rows[usb1]);
    // Less than a full tile is left, so NDI starts a second row. At w = 700, x0 is 72; after three
    // tiles x is 657, leaving 43, and NDI wraps. Without HDMI B x is 462, leaving 238, and it
    // stays on the first row.
    if (right - x <= 164)
    {
        steps.take(rowGap);
        std::tie(rowY, rowH) = steps.take(tileRowHeight);
        x = x0;
    }
    place(*rows[ndi]);
    const int besideX = rows[ndi]->getRight();
    // The notice stands beside the NDI tile if a full tile's width is free there, otherwise 10 px
    // below it. At w = 700 a wrapped NDI tile ends at 237 and leaves 463, so the notice goes
    // beside it.
    if (right - besideX > 164)
        ndiNotice.setBounds(besideX, rowY, right - besideX, rowH);
    else
    {
        steps.take(10);
        const auto [noticeY, noticeH] = steps.take(160);
        ndiNotice.setBounds(x0, noticeY, std::max(w - x0, 0), noticeH);
    }
}

/*
 * Switches between the configuration pages and lays them out beside their buttons. A mode button
 * writes the shared uiMode property, whose change signal shows the matching page and sub-mode
 * buttons; a sub-mode button writes the mode property of its page, and that page's signal comes
 * back to dim the column. So the buttons hold no selection of their own and follow changes made
 * elsewhere too. A new target moves the model connection to that console and runs the mode update
 * again. Visibility has to be set before the layout, which reads it to place the audio rows.
 */
#include "ui/lumara/deviceconfig/LumaraDeviceConfig.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraModelLayout.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/audio/LumaraOutputsPanel.h"
#include "ui/lumara/deviceconfig/LumaraDisplayPanel.h"
#include "ui/lumara/network/LumaraNetworkPanel.h"
#include "ui/lumara/system/LumaraBluetoothPanel.h"
#include "ui/lumara/system/LumaraSystemPanel.h"
#include "ui/lumara/video/LumaraVideoPanel.h"

#include <string>

namespace {

namespace modes = LumaraUIModes;

// Simple drawings of our own at the declared sizes: a shape scaled to the
// box, in one colour.
enum class Shape
{
    frame,
    ring,
    disc,
    arrowRight,
    arrowLeft,
    bars
};

// Builds the SVG text for one shape in a w x h box. The colour is the fill of the enclosing group,
// which the shapes inherit; numbers are written with one decimal.
std::string iconSvg(int w, int h, Shape shape, const char* colour)
{
    const auto n = [](double v) { return juce::String(v, 1).toStdString(); };
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    std::string body;
    switch (shape)
    {
        // The even-odd rule turns the inner rectangle into a hole, leaving a frame 2 units thick:
        // 28 x 25 has its hole from (2, 2) to (26, 23).
        case Shape::frame:
            body = "<path fill-rule=\"evenodd\" d=\"M0 0H" + n(w) + "V" + n(h) + "H0zM2 2V" + n(h - 2) + "H" + n(w - 2)
                   + "V2z\"/>";
            break;
        // The radius is 1.5 short so that the 3 wide stroke ends at the box edge: 41 x 41 gives
        // radius 19 and an outer edge at 20.5. With its fill off, the ring needs the colour as its
        // stroke.
        case Shape::ring:
            body = "<circle cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" r=\"" + n(r - 1.5)
                   + "\" fill=\"none\" stroke-width=\"3\" stroke=\"" + colour + "\"/>";
            break;
        case Shape::disc: body = "<circle cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" r=\"" + n(r) + "\"/>"; break;
        // The shaft takes the middle 30 percent of the height up to 55 percent of the width, where
        // the full-height head begins. The left arrow mirrors it, hence 0.45.
        case Shape::arrowRight:
            body = "<path d=\"M0 " + n(h * 0.35) + "H" + n(w * 0.55) + "V0L" + n(w) + " " + n(cy) + "L" + n(w * 0.55)
                   + " " + n(h) + "V" + n(h * 0.65) + "H0z\"/>";
            break;
        case Shape::arrowLeft:
            body = "<path d=\"M" + n(w) + " " + n(h * 0.35) + "H" + n(w * 0.45) + "V0L0 " + n(cy) + "L" + n(w * 0.45)
                   + " " + n(h) + "V" + n(h * 0.65) + "H" + n(w) + "z\"/>";
            break;
        // Three bars, each a quarter of the width with gaps of an eighth, and 60, 100 and 80
        // percent of the height.
        case Shape::bars:
            body = "<path d=\"M0 " + n(h * 0.4) + "H" + n(w * 0.25) + "V" + n(h) + "H0zM" + n(w * 0.375) + " 0H"
                   + n(w * 0.625) + "V" + n(h) + "H" + n(w * 0.375) + "zM" + n(w * 0.75) + " " + n(h * 0.2) + "H" + n(w)
                   + "V" + n(h) + "H" + n(w * 0.75) + "z\"/>";
            break;
    }
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h)
           + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\"><g fill=\"" + colour + "\">" + body
           + "</g></svg>";
}

struct ModeRow
{
    LumaraUIMode mode;
    const char* label;
    // The svg pair is the size of the drawing, the other pair the box it is fitted into on the
    // button. Proportions are kept, so the 67 x 22 "HDMI Output" drawing fills the width of its 30
    // x 30 box but not the height.
    int svgWidth, svgHeight, width, height;
    Shape shape;
};

// Left to right on the screen.
constexpr ModeRow modeRows[] = {
    { modes::Video, "Video", 28, 25, 28, 24, Shape::frame },
    { modes::Audio, "Audio", 39, 23, 38, 22, Shape::bars },
    { modes::Display, "Display", 36, 24, 35, 23, Shape::frame },
    { modes::Network, "Network", 41, 41, 40, 40, Shape::ring },
    { modes::System, "System", 30, 29, 29, 29, Shape::disc },
};

// Null for a mode without a row; ModeButton then keeps an empty label and no icon.
const ModeRow* findModeRow(LumaraUIMode m)
{
    for (const auto& row : modeRows)
        if (row.mode == m)
            return &row;
    return nullptr;
}

struct SubModeRow
{
    const char* text;
    // The mode under which the button is shown.
    LumaraUIMode mode;
    // The integer value of the page's own Mode enum, not the row's position: buttonClicked casts
    // it and DimSubModes compares with it. It has to follow that enum, which is why "Headphones"
    // is 1 and "Bluetooth" is 4.
    int selects; // -1: selects nothing
    int svgWidth, svgHeight, width, height;
    Shape shape;
};

// In LumaraDeviceConfig::SubMode's order.
constexpr SubModeRow subModeRows[] = {
    { "Outputs", modes::Video, 0, 31, 31, 30, 30, Shape::frame },
    { "Frame Rate", modes::Video, 1, 27, 26, 30, 30, Shape::bars },
    { "Switching", modes::Video, 2, 31, 22, 30, 21, Shape::arrowRight },
    { "Recording", modes::Video, 3, 31, 31, 30, 30, Shape::disc },
    { "Headphones", modes::Audio, 1, 24, 24, 23, 22, Shape::ring },
    { "Monitor", modes::Audio, 2, 14, 22, 13, 22, Shape::frame },
    { "Multitrack", modes::Audio, 3, 25, 25, 24, 24, Shape::bars },
    { "HDMI Output", modes::Audio, 4, 67, 22, 30, 30, Shape::frame },
    { "Brightness", modes::Display, -1, 44, 45, 28, 28, Shape::disc },
    { "Connections", modes::Network, 0, 24, 25, 23, 23, Shape::ring },
    { "NDI Sender", modes::Network, 1, 24, 24, 23, 30, Shape::arrowRight },
    { "NDI Receiver", modes::Network, 2, 24, 24, 23, 30, Shape::arrowLeft },
    { "NDI General", modes::Network, 3, 41, 41, 22, 17, Shape::ring },
    { "Date & Time", modes::System, 1, 30, 30, 24, 24, Shape::ring },
    { "Storage", modes::System, 2, 25, 25, 24, 19, Shape::frame },
    { "Bluetooth", modes::System, 4, 29, 42, 24, 24, Shape::frame },
    { "Info", modes::System, 5, 25, 25, 24, 24, Shape::disc },
};
// This checks the count but not the order. The layout and the Monitor test index the buttons by
// SubMode, so swapping two rows compiles and yet misplaces both buttons; "Monitor" must stay at
// index 5.
static_assert(std::size(subModeRows) == LumaraDeviceConfig::subModeButtonCount);

constexpr int modeRowHeight = 89, columnWidth = 249, columnGap = 60, rowHeight = 50, rowGap = 16;

} // namespace

// --- the tab -----------------------------------------------------------------

LumaraDeviceConfig::LumaraDeviceConfig(Session& s, Property_Base<UID>& t, Property_Base<LumaraUIMode>& m,
                                       Property_Base<unsigned char>& licencesRequest)
    : session(s), target(t), uiMode(m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int i = 0; i < modeButtonCount; ++i)
        modeButtons[size_t(i)] = std::make_unique<ModeButton>(uiMode, modeRows[i].mode);
    for (int i = 0; i < subModeButtonCount; ++i)
    {
        const auto& row = subModeRows[i];
        // The Bluetooth row has a ready-made icon, so its shape and svg size go unused. The others
        // are drawn in black because SubModeButton recolours black to white.
        const auto svg = row.mode == modes::System && row.selects == 4
                             ? std::string(bluetoothIconSvg)
                             : iconSvg(row.svgWidth, row.svgHeight, row.shape, "#000000");
        subModeButtons[size_t(i)] = std::make_unique<SubModeButton>(createDrawableFromSvg(svg), row.width, row.height);
    }
    // The pages must exist before the connections and the first OnUIModeChanged below, which
    // dereference them.
    videoPanel = std::make_unique<LumaraVideoPanel>(session, target);
    outputsPanel = std::make_unique<LumaraOutputsPanel>(session, target);
    displayPanel = std::make_unique<LumaraDisplayPanel>(session, target);
    networkPanel = std::make_unique<LumaraNetworkPanel>(session, target);
    systemPanel = std::make_unique<LumaraSystemPanel>(session, target, licencesRequest);

    for (auto& b : modeButtons)
        addAndMakeVisible(*b);
    for (int i = 0; i < subModeButtonCount; ++i)
    {
        auto& b = *subModeButtons[size_t(i)];
        b.setButtonText(subModeRows[i].text);
        // "Brightness" selects nothing, so it gets no listener and a click on it has no effect
        // here.
        if (subModeRows[i].selects >= 0)
            b.addListener(this);
        addChildComponent(b);
    }
    for (juce::Component* page : std::initializer_list<juce::Component*> {
             videoPanel.get(), outputsPanel.get(), displayPanel.get(), networkPanel.get(), systemPanel.get() })
    {
        // Pages start hidden, and addChildComponent leaves them so; OnUIModeChanged then decides
        // which one shows.
        page->setVisible(false);
        addChildComponent(page);
    }

    targetConnection = target.changed.connect([this](UID uid) { OnTargetChanged(uid); });
    ownConnections[0] = uiMode.changed.connect([this](LumaraUIMode v) { OnUIModeChanged(v); });
    ownConnections[1] = videoPanel->mode.changed.connect(
        [this](LumaraVideoPanel::Mode v) { DimSubModes(modes::Video, int(v)); });
    ownConnections[2] = outputsPanel->mode.changed.connect(
        [this](LumaraOutputsPanel::Mode v) { DimSubModes(modes::Audio, int(v)); });
    ownConnections[3] = networkPanel->mode.changed.connect(
        [this](LumaraNetworkPanel::Mode v) { DimSubModes(modes::Network, int(v)); });
    ownConnections[4] = systemPanel->mode.changed.connect(
        [this](LumaraSystemPanel::Mode v) { DimSubModes(modes::System, int(v)); });

    // The connections report later changes only, so the present mode and each page's present
    // sub-mode are applied by hand.
    OnUIModeChanged(uiMode.get());
    DimSubModes(modes::Video, int(videoPanel->mode.get()));
    DimSubModes(modes::Audio, int(outputsPanel->mode.get()));
    DimSubModes(modes::Network, int(networkPanel->mode.get()));
    DimSubModes(modes::System, int(systemPanel->mode.get()));
}

LumaraDeviceConfig::~LumaraDeviceConfig()
{
    // Cut before the members are destroyed, so that no late change calls into a tab that is partly
    // gone.
    modelConnection.disconnect();
    targetConnection.disconnect();
    for (auto& c : ownConnections)
        c.disconnect();
}

void LumaraDeviceConfig::OnTargetChanged(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The previous console goes first, or its model changes would still refresh this tab. Without
    // a target the tab keeps what it shows.
    modelConnection.disconnect();
    if (uid.isNone())
        return;
    // The slot ignores the model it is given, because MonitorOffered reads it again from the
    // target's record.
    modelConnection = session.GetDevice(uid).lumaraModel.changed.connect(
        [this](LumaraBoardConfig::Model) { OnUIModeChanged(uiMode.get()); });
    // The new console's model may differ from the last one's without any change being signalled,
    // so the column is updated at once.
    OnUIModeChanged(uiMode.get());
}

bool LumaraDeviceConfig::MonitorOffered()
{
    // An unknown device's empty record reports model 3, whose layout is the
    // first model's.
    return GetLumaraModelLayout(session.GetDevice(target.get()).lumaraModel.get()).hasMonitorOutput;
}

// Also called for a changed target or model with the mode unchanged, so it sets everything from
// scratch. The audio and system pages are told through their active property; this class does not
// make them visible itself.
void LumaraDeviceConfig::OnUIModeChanged(LumaraUIMode m)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool monitorOffered = MonitorOffered();
    videoPanel->setVisible(m == modes::Video);
    outputsPanel->active.set(m == modes::Audio);
    displayPanel->setVisible(m == modes::Display);
    networkPanel->setVisible(m == modes::Network);
    systemPanel->active.set(m == modes::System);
    for (int i = 0; i < subModeButtonCount; ++i)
        subModeButtons[size_t(i)]->setVisible(subModeRows[i].mode == m && (i != monitor || monitorOffered));
    // Mode buttons read uiMode while painting but do not listen to it, so they have to be
    // repainted from here.
    for (auto& b : modeButtons)
        b->repaint();
    // Called directly because the tab's size has not changed, so JUCE would not do it. It must
    // follow the visibility loop, as the rows depend on whether "Monitor" shows.
    resized();
}

// Touches the column of one mode and leaves the rest alone. For Audio with v = 2, "Monitor" gets
// full alpha and "Headphones", "Multitrack" and "HDMI Output" half. A value that no row selects
// dims the whole column; "Brightness" is skipped and stays bright.
void LumaraDeviceConfig::DimSubModes(LumaraUIMode pageMode, int v)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int i = 0; i < subModeButtonCount; ++i)
        if (subModeRows[i].mode == pageMode && subModeRows[i].selects >= 0)
            subModeButtons[size_t(i)]->setAlpha(subModeRows[i].selects == v ? 1.0f : 0.5f);
}

// Finds the row by the button's address and passes its value to the page. The alpha is not set
// here: it follows from the page's changed signal.
void LumaraDeviceConfig::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (int i = 0; i < subModeButtonCount; ++i)
    {
        if (subModeButtons[size_t(i)].get() != b)
            continue;
        const auto& row = subModeRows[i];
        if (row.mode == modes::Video)
            videoPanel->mode.set(LumaraVideoPanel::Mode(row.selects));
        else if (row.mode == modes::Audio)
            outputsPanel->mode.set(LumaraOutputsPanel::Mode(row.selects));
        else if (row.mode == modes::Network)
            networkPanel->mode.set(LumaraNetworkPanel::Mode(row.selects));
        else if (row.mode == modes::System)
            systemPanel->mode.set(LumaraSystemPanel::Mode(row.selects));
        return;
    }
}

void LumaraDeviceConfig::paint(juce::Graphics& g)
{
    g.setGradientFill(
        juce::ColourGradient::vertical(juce::Colour(0xff212121), 0.0f, juce::Colour(0xff000000), float(getHeight())));
    g.fillAll();
}

void LumaraDeviceConfig::resized()
{
    const int w = getWidth(), h = getHeight();
    const int m = std::min(h, modeRowHeight);
    const int c = w / 5;
    // The last button takes the remainder of the division: at width 1003 four are 200 wide and the
    // last is 203.
    for (int i = 0; i < modeButtonCount; ++i)
        modeButtons[size_t(i)]->setBounds(i * c, 0, i == modeButtonCount - 1 ? w - 4 * c : c, m);

    // The area under the mode row. Rows are clipped to it, so in a low window the lower buttons
    // shrink or become empty.
    const juce::Rectangle<int> column(0, m, std::min(w, columnWidth), h - m);
    const auto rowBounds = [&](int row) {
        // Rows count from 1: the first starts at 89 + 60 = 149 and each next one 66 lower, so row
        // 4 is at 347.
        return juce::Rectangle<int>(0, m + columnGap + (row - 1) * (rowHeight + rowGap), column.getWidth(), rowHeight)
            .getIntersection(column);
    };
    // Also false in the other modes; the audio buttons are then placed a row higher but are
    // hidden.
    const bool monitorShown = subModeButtons[monitor]->isVisible();
    // Without "Monitor" the two below it move up a row.
    const struct
    {
        SubMode button;
        // Counted within the button's own mode. Buttons of different modes share a row, as one
        // mode's column shows at a time.
        int row;
    } places[] = {
        { outputs, 1 },
        { frameRate, 2 },
        { switching, 3 },
        { recording, 4 },
        { headphones, 1 },
        { monitor, 2 },
        { multitrack, monitorShown ? 3 : 2 },
        { hdmiOutput, monitorShown ? 4 : 3 },
        { brightness, 1 },
        { connections, 1 },
        { ndiSender, 2 },
        { ndiReceiver, 3 },
        { ndiGeneral, 4 },
        { dateTime, 1 },
        { storage, 2 },
        { bluetooth, 3 },
        { info, 4 },
    };
    for (const auto& p : places)
        subModeButtons[size_t(p.button)]->setBounds(rowBounds(p.row));

    // Takes the width the column leaves, which is zero when the tab is no wider than 249.
    const juce::Rectangle<int> pageArea(column.getWidth(), m, w - column.getWidth(), h - m);
    for (juce::Component* page : std::initializer_list<juce::Component*> {
             videoPanel.get(), outputsPanel.get(), displayPanel.get(), networkPanel.get(), systemPanel.get() })
        page->setBounds(pageArea);
}

// --- mode button ---------------------------------------------------------------

LumaraDeviceConfig::ModeButton::ModeButton(Property_Base<LumaraUIMode>& u, LumaraUIMode m) : uiMode(u), mode(m)
{
    if (const auto* row = findModeRow(m))
    {
        // Drawn in white; paint dims it by opacity when the mode is not selected.
        icon = createDrawableFromSvg(iconSvg(row->svgWidth, row->svgHeight, row->shape, "#ffffff"));
        label = row->label;
        iconWidth = row->width;
        iconHeight = row->height;
    }
}

LumaraDeviceConfig::ModeButton::~ModeButton() = default;

void LumaraDeviceConfig::ModeButton::mouseDown(const juce::MouseEvent&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The shared property is all that is written; the tab reacts through OnUIModeChanged.
    uiMode.set(mode);
}

void LumaraDeviceConfig::ModeButton::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool selected = uiMode.get() == mode;
    if (selected)
        g.setGradientFill(
            juce::ColourGradient::vertical(juce::Colour(0xff656565), 0.0f, juce::Colour(0xff3e3e3e), float(h)));
    else
        g.setColour(juce::Colour(0xff171717));
    g.fillAll();
    const auto area = getLocalBounds();
    if (icon != nullptr)
    {
        // The icon is centred on a band 29 high from y = 19. "Video", 24 high, starts at 19 + 2 =
        // 21; "Network", 40 high, overhangs and starts at 19 - 5 = 14, ending at 54, above the
        // label at 58.
        const auto box = juce::Rectangle<int>((w - iconWidth) / 2, 19 + (29 - iconHeight) / 2, iconWidth, iconHeight)
                             .getIntersection(area);
        if (!box.isEmpty())
            icon->drawWithin(g, box.toFloat(), juce::RectanglePlacement::centred, selected ? 1.0f : 0.5f);
    }
    g.setColour(juce::Colour(selected ? 0xffffffffu : 0x80ffffffu));
    g.setFont(getAppFont(0, 14.0f));
    const auto text = juce::Rectangle<int>(0, 58, w, 15).getIntersection(area);
    if (!text.isEmpty())
        g.drawText(label, text, juce::Justification::centred, true);
}

// --- sub-mode button -------------------------------------------------------------

LumaraDeviceConfig::SubModeButton::SubModeButton(std::unique_ptr<juce::Drawable> i, int w, int h)
    : juce::Button({}), icon(std::move(i)), iconWidth(w), iconHeight(h)
{
    // Parts of the drawing that are not plain black keep their colour.
    if (icon != nullptr)
        icon->replaceColour(juce::Colour(0xff000000), juce::Colour(0xffffffff));
}

LumaraDeviceConfig::SubModeButton::~SubModeButton() = default;

// Hover and press are ignored, and the icon is drawn at full opacity because the selected look is
// the component's alpha from DimSubModes. Icons are centred on a slot 28 wide from x = 38, which
// lines up different widths: "Monitor", 13 wide, starts at 38 + 7 = 45.
void LumaraDeviceConfig::SubModeButton::paintButton(juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();
    if (icon != nullptr)
        icon->drawWithin(
            g, juce::Rectangle<int>(38 + (28 - iconWidth) / 2, (h - iconHeight) / 2, iconWidth, iconHeight).toFloat(),
            juce::RectanglePlacement::centred, 1.0f);
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 14.0f));
    g.drawText(getButtonText(), juce::Rectangle<int>(84, 0, w - 84, h), juce::Justification::centredLeft, true);
}

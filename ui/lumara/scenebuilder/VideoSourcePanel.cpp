/*
 * Lets the user pick the source type of one input and, for a network type, the NDI stream behind
 * it. Links to target and to the edited input last as long as the panel; links to the console's
 * model are remade when target changes. A refresh runs from UpdateSources through OnTypeChanged to
 * UpdateNDISources and, for network types, on to UpdateMessage. It fills the boxes without
 * notification, so it does not come back through comboBoxChanged as if it were a choice. A source
 * or stream that is already assigned is moved only after a question.
 */
#include "ui/lumara/scenebuilder/VideoSourcePanel.h"

#include "lumara/model/LumaraModelLayout.h"
#include "session/Session.h"
#include "ui/common/FillComponent.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <algorithm>

namespace {

using SourceType = LumaraInfo::VideoSourceType;

constexpr juce::uint32 sourceGrey = 0xff6c6c6c;

// The item text of a source type; none and anything unknown read "NONE".
juce::String sourceTypeText(int t)
{
    // The position is the number of the source type. Places 8..11 are the network types that
    // isNetworkType tests for, so the two have to agree.
    static const char* const texts[] = { "HDMI 1", "HDMI 2", "HDMI 3",    "HDMI 4",    "USB 1",     "USB 2",
                                         "USB 4",  "USB 5",  "NETWORK 1", "NETWORK 2", "NETWORK 3", "NETWORK 4" };
    return t >= 0 && t < int(std::size(texts)) ? juce::String(texts[t]) : juce::String("NONE");
}

// For these types t - 8 is the slot in ndiSources: NETWORK 1 uses slot 0 and NETWORK 4 slot 3.
bool isNetworkType(int t)
{
    return t >= 8 && t <= 11;
}

} // namespace

VideoSourcePanel::VideoSourcePanel(Session& s, Property_Base<BaseSessionInfo::UID>& t, LumaraInfo::VideoSource& in,
                                   LumaraDialogues& d)
    : session(s), target(t), input(in), dialogues(d)
{
    popupLookAndFeel = std::make_unique<OutlinedPopupMenuLookAndFeel>();
    for (auto* label : { &selectSourceLabel, &ndiLabel })
    {
        label->setBorderSize(juce::BorderSize<int>(0));
        label->setFont(GetLumaraFont(16.0f));
        label->setColour(juce::Label::textColourId, juce::Colour(sourceGrey));
        label->setJustificationType(juce::Justification::centredLeft);
    }
    selectSourceLabel.setText(juce::String("Select source").toUpperCase(), juce::dontSendNotification);
    ndiLabel.setText(juce::String("NDI device").toUpperCase(), juce::dontSendNotification);
    addAndMakeVisible(selectSourceLabel);
    // Hidden at first, like the NDI separator and box; OnTypeChanged shows the three together for
    // a network type.
    addChildComponent(ndiLabel);
    sourceSeparator = std::make_unique<FillComponent>(juce::Colour(sourceGrey), FillComponent::rectangle, 3.0f);
    ndiSeparator = std::make_unique<FillComponent>(juce::Colour(sourceGrey), FillComponent::rectangle, 3.0f);
    addAndMakeVisible(*sourceSeparator);
    addChildComponent(*ndiSeparator);
    for (auto* box : { &sourceBox, &ndiBox })
    {
        box->setComponentID("outlinedStyle");
        box->getProperties().set("fontSizeKey", 16.0);
        box->setColour(juce::ComboBox::backgroundColourId, juce::Colours::black);
        box->setLookAndFeel(popupLookAndFeel.get());
        box->setTextWhenNothingSelected("NONE");
        box->addListener(this);
    }
    addAndMakeVisible(sourceBox);
    addChildComponent(ndiBox);
    // These links stay until the destructor; OnTargetChanged clears only those in connections.
    ownLinks.push_back(target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); }));
    ownLinks.push_back(input.type.changed.connect([this](SourceType type) { OnTypeChanged(type); }));
    ownLinks.push_back(input.standard.changed.connect([this](const juce::String&) { UpdateMessage(); }));
    OnTypeChanged(input.type.get());
}

VideoSourcePanel::~VideoSourcePanel()
{
    // popupLookAndFeel is a member like the boxes, so they let go of it here, before any of them
    // is destroyed.
    for (auto* box : { &sourceBox, &ndiBox })
    {
        box->removeListener(this);
        box->setLookAndFeel(nullptr);
    }
    connections.clear();
    ownLinks.clear();
}

LumaraInfo& VideoSourcePanel::model()
{
    return GetLumaraInfo(session, target.get());
}

void VideoSourcePanel::OnTypeChanged(SourceType type)
{
    const int t = int(type);
    // IDs are the type number plus 2, because JUCE keeps 0 for no selection and none counts as -1:
    // none has ID 1, HDMI 1 has 2 and NETWORK 1 has 10. UpdateSources and OnSourceChosen use the
    // same shift.
    sourceBox.setSelectedId(t + 2, juce::dontSendNotification);
    const bool ndi = isNetworkType(t);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &ndiLabel, ndiSeparator.get(), &ndiBox })
        c->setVisible(ndi);
    UpdateNDISources();
    // The 73 px between the two heights are the NDI rows of resized, 12 + 19 + 1 + 12 + 29, so the
    // message area is 84 px high either way: 167 - 83 or 240 - 156.
    contentHeight.set(ndi ? 240 : 167);
    repaint();
}

void VideoSourcePanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    connections.clear();
    if (uid.isNone())
        return;
    auto& m = GetLumaraInfo(session, uid);
    connections.push_back(m.record.changed.connect([this](bool) { UpdateBoxesEnabled(); }));
    connections.push_back(m.live.changed.connect([this](bool) { UpdateBoxesEnabled(); }));
    connections.push_back(session.GetDevice(uid).lumaraModel.changed.connect(
        [this](LumaraBoardConfig::Model board) { OnModelChanged(board); }));
    connections.push_back(m.ndiStreams.changed.connect(
        [this](const std::map<juce::String, std::vector<juce::String>>&) { UpdateNDISources(); }));
    for (auto* status : { &m.network.wiredStatus, &m.network.usb2Status })
        connections.push_back(status->changed.connect([this](LumaraInfo::ConnectionStatus) {
            // UpdateNetwork has to run first, since the other two read networkAvailable.
            UpdateNetwork();
            UpdateMessage();
            UpdateSources();
        }));
    // All slots are watched, not just the one in use, as the input may move to another network
    // type without these links being remade.
    for (auto& slot : m.ndiSources)
        connections.push_back(slot.nameAndAddress.changed.connect([this](const Pair&) { UpdateNDISources(); }));
    UpdateBoxesEnabled();
    UpdateNetwork();
    UpdateMessage();
    UpdateSources();
}

void VideoSourcePanel::UpdateBoxesEnabled()
{
    auto& m = model();
    const bool free = !m.record.get() && !m.live.get();
    sourceBox.setEnabled(free);
    ndiBox.setEnabled(free);
}

void VideoSourcePanel::UpdateNetwork()
{
    auto& m = model();
    const auto connected = LumaraInfo::ConnectionStatus::connected;
    networkAvailable = m.network.wiredStatus.get() == connected || m.network.usb2Status.get() == connected;
}

void VideoSourcePanel::OnModelChanged(LumaraBoardConfig::Model)
{
    UpdateSources();
    OnTypeChanged(input.type.get());
}

void VideoSourcePanel::UpdateSources()
{
    // Clearing also drops the selection, which the closing call to OnTypeChanged puts back.
    // Without a network the network types stay in the list but disabled, so an assigned one can
    // still be shown.
    sourceBox.clear(juce::dontSendNotification);
    const auto board = session.GetDevice(target.get()).lumaraModel.get();
    for (const auto type : GetLumaraModelLayout(board).sourceTypes)
    {
        const int t = int(type);
        sourceBox.addItem(sourceTypeText(t), t + 2);
        if (isNetworkType(t) && !networkAvailable)
            sourceBox.setItemEnabled(t + 2, false);
    }
    OnTypeChanged(input.type.get());
}

void VideoSourcePanel::UpdateNDISources()
{
    const int t = int(input.type.get());
    if (!isNetworkType(t))
        return;
    auto& m = model();
    const auto assigned = m.ndiSources[std::size_t(t - 8)].nameAndAddress.get();
    const auto& streams = m.ndiStreams.get();
    ndiBox.clear(juce::dontSendNotification);
    ndiItems.clear();
    ndiBox.addItem(juce::String("None").toUpperCase(), noneNdiId);
    int chosen = noneNdiId;
    // An assigned stream whose name is not offered at present is listed as a disabled item and
    // selected, so the box shows the assignment instead of NONE.
    if ((assigned.first.isNotEmpty() || assigned.second.isNotEmpty()) && streams.count(assigned.first) == 0)
    {
        ndiBox.addItem(shownDeviceText(assigned.first), absentNdiId);
        ndiBox.setItemEnabled(absentNdiId, false);
        chosen = absentNdiId;
    }
    for (const auto& [name, addresses] : streams)
        for (const auto& address : addresses)
        {
            ndiItems.emplace_back(name, address);
            // The ID is the item's place in ndiItems plus one, which is how OnNdiChosen finds the
            // pair again. The address joins the text only where a name does not have exactly one.
            const int id = int(ndiItems.size());
            const auto text = addresses.size() == 1 ? name : name + " | " + address;
            ndiBox.addItem(shownDeviceText(text), id);
            if (name == assigned.first && address == assigned.second)
                chosen = id;
        }
    ndiBox.setSelectedId(chosen, juce::dontSendNotification);
    UpdateMessage();
}

void VideoSourcePanel::UpdateMessage()
{
    message.clear();
    message.setJustification(juce::Justification::centred);
    const auto font = GetLumaraFont(16.0f);
    if (!isNetworkType(int(input.type.get())) || networkAvailable)
        message.append(shownDeviceText(input.standard.get()).toUpperCase(), font, juce::Colour(sourceGrey));
    else
    {
        message.append("DISCONNECTED", font, juce::Colour(0xffffdf37));
        message.append("\nPLEASE CONNECT ETHERNET", font, juce::Colour(sourceGrey));
    }
    repaint();
}

void VideoSourcePanel::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &sourceBox)
        OnSourceChosen();
    else if (box == &ndiBox)
        OnNdiChosen();
}

void VideoSourcePanel::OnSourceChosen()
{
    const int t = sourceBox.getSelectedId() - 2;
    auto& inputs = model().videoSources;
    const int edited = input.index.get();
    // None may be held by many inputs, so it never counts as taken, and the edited input is passed
    // over. Example: ID 3 is type 1, HDMI 2, and is taken if another input has it.
    const bool taken = t != -1 && std::any_of(inputs.begin(), inputs.end(), [&](const auto& other) {
                           return other.index.get() != edited && int(other.type.get()) == t;
                       });
    if (!taken)
    {
        input.type.set(SourceType(t));
        return;
    }
    // The box already shows the new choice while the model still has the old one, so cancelling
    // selects the model's type again.
    auto restore = [this] { OnTypeChanged(input.type.get()); };
    dialogues.ShowOkCancel(
        sourceTypeText(t) + " ALREADY ASSIGNED.\n REPLACE ? ", "REPLACE", "CANCEL",
        [this, t, restore] {
            // Index and inputs are read when the user confirms, not when the question is put, as
            // they may change in between.
            const int index = input.index.get();
            auto& all = model().videoSources;
            // Only an input of the console can take the source.
            if (index < 0 || index >= int(all.size()))
            {
                restore();
                return;
            }
            // The others give the type up before this input takes it. If input 0 has HDMI 2 and
            // input 2 is to get it, input 0 goes to none first.
            for (int i = 0; i < int(all.size()); ++i)
                if (i != index && int(all[std::size_t(i)].type.get()) == t)
                    all[std::size_t(i)].type.set(SourceType::none);
            all[std::size_t(index)].type.set(SourceType(t));
        },
        restore, juce::Colour(0xff1fef81), juce::Colour(0xffff0055));
}

void VideoSourcePanel::OnNdiChosen()
{
    const int t = int(input.type.get());
    if (!isNetworkType(t))
        return;
    const int k = t - 8;
    const int id = ndiBox.getSelectedId();
    // Stays a pair of empty strings for NONE, which then empties the slot. An ID that is neither a
    // listed stream nor NONE, such as the absent item's, changes nothing.
    Pair chosen;
    if (id >= 1 && id <= int(ndiItems.size()))
        chosen = ndiItems[std::size_t(id - 1)];
    else if (id != noneNdiId)
        return;
    auto& slots = model().ndiSources;
    const bool empty = chosen.first.isEmpty() && chosen.second.isEmpty();
    int holder = -1;
    if (!empty)
        for (int j = 0; j < int(slots.size()) && holder < 0; ++j)
            if (slots[std::size_t(j)].nameAndAddress.get() == chosen)
                holder = j;
    // holder is still -1 for NONE, which several slots may share, and for a stream that no slot
    // has; both are written without asking.
    if (holder < 0)
    {
        slots[std::size_t(k)].nameAndAddress.set(chosen);
        return;
    }
    dialogues.ShowOkCancel(
        shownDeviceText(chosen.first) + " ALREADY ASSIGNED TO NDI " + juce::String(holder + 1) + ".\n REPLACE ? ",
        "REPLACE", "CANCEL",
        [this, k, chosen] {
            auto& all = model().ndiSources;
            // Goes through all slots again instead of relying on holder, so the stream ends up in
            // slot k alone even if the slots changed while the question was open.
            for (int j = 0; j < int(all.size()); ++j)
            {
                auto& pair = all[std::size_t(j)].nameAndAddress;
                if (j == k)
                    pair.set(chosen);
                else if (pair.get() == chosen)
                    pair.set({});
            }
        },
        [this] { UpdateNDISources(); }, juce::Colour(0xff1fef81), juce::Colour(0xffff0055));
}

void VideoSourcePanel::resized()
{
    const int w = getWidth();
    int y = 0, left = getHeight();
    // Hands out rows from the top and shrinks them once the height runs out, down to 0, so no row
    // reaches past the bottom. The NDI rows are placed even while hidden; they end at 145 and so
    // fit into the smaller content height of 167 as well.
    const auto take = [&](int wanted) {
        const int n = std::max(0, std::min(wanted, left));
        const juce::Rectangle<int> r(0, y, w, n);
        y += n;
        left -= n;
        return r;
    };
    take(11);
    selectSourceLabel.setBounds(take(19));
    sourceSeparator->setBounds(take(1));
    take(12);
    sourceBox.setBounds(take(29));
    take(12);
    ndiLabel.setBounds(take(19));
    ndiSeparator->setBounds(take(1));
    take(12);
    ndiBox.setBounds(take(29));
}

void VideoSourcePanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // 83 is the 72 px of rows down to the end of the source box plus a gap of 11; with the NDI
    // rows it becomes 156. These numbers have to follow the rows in resized, or the frame would
    // cover a box.
    int top = std::min(h, 83);
    if (ndiLabel.isVisible())
        top += std::max(0, std::min(h - top, 73));
    g.setColour(juce::Colour(sourceGrey));
    g.drawRect(juce::Rectangle<int>(1, top + 1, std::max(w - 2, 0), std::max(h - top - 2, 0)).toFloat(), 2.0f);
    message.draw(g, juce::Rectangle<int>(0, top, w, h - top).toFloat());
}

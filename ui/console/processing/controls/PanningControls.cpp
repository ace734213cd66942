/*
 * Shows pan positions as percentages and ties them both ways to the channel's panning model.
 * Update in the derived classes calls BindOnFlag and then the base Update, and that order matters:
 * BindOnFlag drops the value links as well, and the base version makes them again. RefreshState
 * reads its flags from the models and ignores the bool it is passed.
 */
#include "ui/console/processing/controls/PanningControls.h"

PanningControlsBase::PanningControlsBase(ProcessingProperties& channel)
    : pan(MakePanRotary("PAN")), left(MakePanRotary("LEFT")), right(MakePanRotary("RIGHT")), channelModel(channel)
{
    setOpaque(false);
    for (auto* knob : { pan.get(), left.get(), right.get() })
    {
        StyleRotary(*knob);
        addChildComponent(*knob);
    }
    // Qualified because the derived part does not exist yet: BindOnFlag would reach RefreshState,
    // which is pure here. The derived constructors run their own full Update.
    PanningControlsBase::Update();
}

PanningControlsBase::~PanningControlsBase()
{
    DisconnectChains();
}

void PanningControlsBase::DisconnectChains()
{
    onLink.disconnect();
    valueLinks.clear();
}

void PanningControlsBase::Update()
{
    valueLinks.clear();
    auto& p = channelModel.channel.panning;
    const std::pair<Property_Base<float>*, PanRotary*> pairs[] = { { &p.pan, pan.get() },
                                                                   { &p.panL, left.get() },
                                                                   { &p.panR, right.get() } };
    for (auto [model, knob] : pairs)
    {
        // A model value of 0.25 is 25 on the knob. The pointers are copied into the lambdas, since
        // the loop's variables are gone when a signal fires.
        valueLinks.push_back(model->changed.connect([k = knob](float x) { k->value.set(x * 100.0f); }));
        valueLinks.push_back(knob->value.changed.connect([m = model](float v) { m->set(v / 100.0f); }));
    }
    for (auto [model, knob] : pairs)
        knob->value.set(model->get() * 100.0f);
}

void PanningControlsBase::BindOnFlag()
{
    DisconnectChains();
    onLink = channelModel.channel.panning.on.changed.connect([this](bool on) { RefreshState(on); });
    // The link reports later changes only, so the present state is applied here.
    RefreshState(channelModel.channel.panning.on.get());
}

void PanningControlsBase::resized()
{
    const int t = std::min(getHeight(), 25);
    pan->setBounds((getWidth() - 76) / 2, t, 76, std::max(getHeight() - t, 0));
}

PanningControlsMx::PanningControlsMx(Property_Base<bool>& split, ProcessingProperties& channel,
                                     Property_Base<bool>& usb2Selected, Property_Base<bool>& hostedSupported)
    : PanningControlsBase(channel), splitPan(split)
{
    selectionA = usb2Selected.changed.connect([this](bool) { Update(); });
    selectionB = hostedSupported.changed.connect([this](bool) { Update(); });
    // The argument is ignored, so false does not switch the knobs off.
    splitLink = splitPan.changed.connect([this](bool) { RefreshState(false); });
    Update();
}

void PanningControlsMx::Update()
{
    BindOnFlag();
    PanningControlsBase::Update();
}

void PanningControlsMx::RefreshState(bool)
{
    const bool on = channelModel.channel.panning.on.get();
    const bool split = splitPan.get();
    pan->setVisible(!split);
    left->setVisible(split);
    right->setVisible(split);
    // Hidden knobs get the state too, so they look right once the split flag swaps them in.
    for (auto* knob : { pan.get(), left.get(), right.get() })
        showOnState(*knob, on);
    // The layout depends on the split flag, and a change of visibility does not run it.
    resized();
}

void PanningControlsMx::resized()
{
    if (!splitPan.get())
    {
        PanningControlsBase::resized();
        return;
    }
    const int w = getWidth();
    const int t = std::min(getHeight(), 25);
    const int h = std::max(getHeight() - t, 0);
    const int c = w / 2;
    // Each knob is centred in its own half: at width 300, c is 150, the left knob starts at 46 and
    // the right one at 196.
    left->setBounds((c - 58) / 2, t, 58, h);
    right->setBounds(c + (w - c - 58) / 2, t, 58, h);
}

PanningControlsTd::PanningControlsTd(Property_Base<int>& selectedInput, ProcessingProperties& channel)
    : PanningControlsBase(channel)
{
    pan->setVisible(true);
    left->setVisible(false);
    right->setVisible(false);
    selectionLink = selectedInput.changed.connect([this](int) { Update(); });
    Update();
}

void PanningControlsTd::Update()
{
    BindOnFlag();
    PanningControlsBase::Update();
}

void PanningControlsTd::RefreshState(bool)
{
    showOnState(*pan, channelModel.channel.panning.on.get());
    resized();
}

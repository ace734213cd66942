// The transform editor's numeric fields: X, Y, W, H of a layer's placement on
// the canvas (1920 x 1080) and the two pairs with the aspect link (the
// corner radius field is the floating bar's, TransformEditor.h). Each writes
// the whole transform; the fields it does not name keep their values. Message thread only.
#pragma once

#include "lumara/model/LumaraValues.h"
#include "ui/lumara/editors/Spinner.h"

#include <memory>
#include <vector>

using TransformProperty = Property_Base<LumaraValues::TransformInfo>;

// Placement x, kept on the canvas (a frame wider than it covers it).
class XSpinner : public Spinner<int>
{
public:
    XSpinner(TransformProperty& transform, Property_Base<int>& x);
    void SetValue(int v) override;
    void Step(int steps) override;
    void UpdateText() override;

private:
    TransformProperty& transform;
    Property_Base<int>& x;
    juce::ComponentBoundsConstrainer boundsConstrainer;
    sigslot::scoped_connection transformLink;
};

class YSpinner : public Spinner<int>
{
public:
    YSpinner(TransformProperty& transform, Property_Base<int>& y);
    void SetValue(int v) override;
    void Step(int steps) override;
    void UpdateText() override;

private:
    TransformProperty& transform;
    Property_Base<int>& y;
    juce::ComponentBoundsConstrainer boundsConstrainer;
    sigslot::scoped_connection transformLink;
};

// Placement width, at least 10: locked, the height follows at the frame's
// aspect; unlocked, the frame reveals or crops the source at the same scale.
class WSpinner : public Spinner<int>
{
public:
    WSpinner(TransformProperty& transform, Property_Base<bool>& aspectLocked, Property_Base<int>& width);
    void SetValue(int v) override;
    void Step(int steps) override;
    void UpdateText() override;

private:
    TransformProperty& transform;
    Property_Base<bool>& aspectLocked;
    Property_Base<int>& width;
    std::vector<sigslot::scoped_connection> links;
};

class HSpinner : public Spinner<int>
{
public:
    HSpinner(TransformProperty& transform, Property_Base<bool>& aspectLocked, Property_Base<int>& height);
    void SetValue(int v) override;
    void Step(int steps) override;
    void UpdateText() override;

private:
    TransformProperty& transform;
    Property_Base<bool>& aspectLocked;
    Property_Base<int>& height;
    std::vector<sigslot::scoped_connection> links;
};

class XYSpinner : public juce::Component
{
public:
    explicit XYSpinner(TransformProperty& transform);

    Property_Base<bool> dragging { false };
    Property_Base<int> x { 0 };
    Property_Base<int> y { 0 };
    XSpinner xSpinner;
    YSpinner ySpinner;

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    std::vector<sigslot::scoped_connection> links;
};

class WHSpinner : public juce::Component
{
public:
    explicit WHSpinner(TransformProperty& transform);

    Property_Base<bool> dragging { false };
    Property_Base<bool> aspectLocked { false };
    Property_Base<int> width { 0 };
    Property_Base<int> height { 0 };
    WSpinner widthSpinner;
    HSpinner heightSpinner;
    // Cyan while the aspect is locked, dark grey otherwise.
    juce::DrawableButton linkButton { "", juce::DrawableButton::ImageFitted };

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    std::vector<sigslot::scoped_connection> links;
    sigslot::scoped_connection lockLink;
};

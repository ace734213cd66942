// The bar over the advanced calling settings' group pages: a previous arrow,
// the calling service's logo over one dot per page, and a next arrow. It
// moves the page index its owner keeps and shows where it stands. Message
// thread only.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class DrawableMxButton;

class GroupPageSelector final : public juce::Component
{
public:
    static constexpr int pageCount = 6;

    explicit GroupPageSelector(Property_Base<int>& currentPage);
    ~GroupPageSelector() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    DrawableMxButton& getNextArrow() const { return *nextArrow; }
    DrawableMxButton& getPreviousArrow() const { return *previousArrow; }
    const std::vector<juce::Rectangle<int>>& getDots() const { return dots; }
    juce::Rectangle<int> getLogoArea() const { return logoArea; }

private:
    void OnCurrentPageChanged(int index);

    Property_Base<int>& currentPage;
    std::unique_ptr<juce::Drawable> logo;
    juce::Rectangle<int> logoArea;
    std::unique_ptr<DrawableMxButton> nextArrow;
    std::unique_ptr<DrawableMxButton> previousArrow;
    std::vector<juce::Rectangle<int>> dots;
    sigslot::scoped_connection pageConnection;
};

// The advanced calling settings' group pages: rows in a fixed grid, owned
// by the page. `SettingGroupPage` is two by two, `SettingGroupPageDualColumns`
// two columns of four. An empty cell stays blank. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class SettingGroupPage final : public juce::Component
{
public:
    using Cells = std::array<std::unique_ptr<juce::Component>, 4>;

    // Cells 1 and 2 on top (left, right), 3 and 4 below.
    explicit SettingGroupPage(Cells cells);
    ~SettingGroupPage() override;
    void resized() override;

    juce::Component* cell(size_t i) const { return i < cells.size() ? cells[i].get() : nullptr; }

private:
    Cells cells;
};

class SettingGroupPageDualColumns final : public juce::Component
{
public:
    using Cells = std::array<std::unique_ptr<juce::Component>, 8>;

    // Cells 1 to 4 down the left column, 5 to 8 down the right.
    explicit SettingGroupPageDualColumns(Cells cells);
    ~SettingGroupPageDualColumns() override;
    void resized() override;

    juce::Component* cell(size_t i) const { return i < cells.size() ? cells[i].get() : nullptr; }

private:
    Cells cells;
};

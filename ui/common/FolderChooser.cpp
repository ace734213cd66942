#include "ui/common/FolderChooser.h"

#include "common/ThreadChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace {

class JuceFolderChooser final : public FolderChooser
{
public:
    void chooseFolder(const juce::String& title, const juce::File& start,
                      std::function<void(const juce::File&)> answer) override
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        if (open != nullptr)
            return;
        open = std::make_unique<juce::FileChooser>(title, start, juce::String(), true);
        open->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [this, answer = std::move(answer)](const juce::FileChooser& chooser) {
                              const auto chosen = chooser.getResult();
                              // The dialog goes once it has answered, not inside its own callback.
                              juce::MessageManager::callAsync([this] { open.reset(); });
                              if (answer)
                                  answer(chosen);
                          });
    }

private:
    std::unique_ptr<juce::FileChooser> open;
};

FolderChooser* given = nullptr;

} // namespace

FolderChooser& systemFolderChooser()
{
    static JuceFolderChooser chooser;
    return chooser;
}

FolderChooser& folderChooser()
{
    return given != nullptr ? *given : systemFolderChooser();
}

void setFolderChooser(FolderChooser* chooser)
{
    given = chooser;
}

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
        ask(title, start, {}, juce::FileBrowserComponent::canSelectDirectories, std::move(answer));
    }

    void chooseFile(const juce::String& title, const juce::File& start, const juce::String& patterns,
                    std::function<void(const juce::File&)> answer) override
    {
        ask(title, start, patterns, juce::FileBrowserComponent::canSelectFiles, std::move(answer));
    }

    void chooseFiles(const juce::String& title, const juce::File& start, const juce::String& patterns,
                     std::function<void(const juce::Array<juce::File>&)> answer) override
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        if (open != nullptr)
            return;
        open = std::make_unique<juce::FileChooser>(title, start, patterns, true);
        open->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::canSelectMultipleItems,
                          [this, answer = std::move(answer)](const juce::FileChooser& chooser) {
                              const auto chosen = chooser.getResults();
                              juce::MessageManager::callAsync([this] { open.reset(); });
                              if (answer)
                                  answer(chosen);
                          });
    }

private:
    void ask(const juce::String& title, const juce::File& start, const juce::String& patterns, int what,
             std::function<void(const juce::File&)> answer)
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        if (open != nullptr)
            return;
        open = std::make_unique<juce::FileChooser>(title, start, patterns, true);
        open->launchAsync(juce::FileBrowserComponent::openMode | what,
                          [this, answer = std::move(answer)](const juce::FileChooser& chooser) {
                              const auto chosen = chooser.getResult();
                              // The dialog goes once it has answered, not inside its own callback.
                              juce::MessageManager::callAsync([this] { open.reset(); });
                              if (answer)
                                  answer(chosen);
                          });
    }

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

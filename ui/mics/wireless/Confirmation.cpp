/*
 * Passes each question to JUCE's asynchronous alert through one shared object without state, so
 * ask returns before the answer arrives.
 */
#include "ui/mics/wireless/Confirmation.h"

namespace {

class AlertConfirmation final : public Confirmation
{
public:
    void ask(const juce::MessageBoxOptions& options, Answer answer) override
    {
        juce::AlertWindow::showAsync(options, std::move(answer));
    }
};

} // namespace

Confirmation& alertConfirmation()
{
    static AlertConfirmation confirmation;
    return confirmation;
}

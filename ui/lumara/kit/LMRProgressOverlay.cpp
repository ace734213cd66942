#include "ui/lumara/kit/LMRProgressOverlay.h"

LMRProgressOverlay::LMRProgressOverlay()
{
    setVisible(false);
    shownConnection = shown.changed.connect([this](bool b) { setVisible(b); });
}

LMRProgressOverlay::~LMRProgressOverlay() = default;

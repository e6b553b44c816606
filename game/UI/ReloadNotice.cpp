#include "game/UI/ReloadNotice.h"

#include "runtime/ScreenObject.h"
#include "runtime/widgets/Label.h"

void ReloadNotice::Show(const std::string& message)
{
    text->SetText(message);
    panel->Show();
}

void ReloadNotice::Hide()
{
    panel->Hide();
    text->SetText("");
}

bool ReloadNotice::IsShown() const
{
    return panel->IsShownSelf();
}

const std::string& ReloadNotice::Message() const
{
    return text->GetText();
}

#include "game/UI/ReloadNotice.h"

#include "runtime/ScreenObject.h"
#include "runtime/widgets/Label.h"

void ReloadNotice::Show(const std::string& message)
{
    m_message = message;
    Refresh();
}

void ReloadNotice::Hide()
{
    m_message.clear();
    Refresh();
}

void ReloadNotice::ShowUnwatched(const std::string& note)
{
    if (note == m_unwatched)
        return;   // asked every frame; the label is laid out again only when it changes
    m_unwatched = note;
    Refresh();
}

bool ReloadNotice::IsShown() const
{
    return panel->IsShownSelf();
}

const std::string& ReloadNotice::Message() const
{
    return text->GetText();
}

void ReloadNotice::Refresh()
{
    text->SetText(m_message.empty() || m_unwatched.empty() ? m_message + m_unwatched : m_message + "\n" + m_unwatched);
    panel->SetShown(!m_message.empty() || !m_unwatched.empty());
}

#include "runtime/widgets/GroupFader.h"

#include "runtime/ScreenObject.h"

namespace rt {

float GroupFader::CombinedAlpha(const ScreenObject& object)
{
    float alpha = 1;
    for (const ScreenObject* current = &object; current; current = current->Parent())
        for (GroupFader* fader : current->GetAll<GroupFader>())
            alpha *= fader->alpha;
    return alpha;
}

bool GroupFader::AllowsInteraction(const ScreenObject& object)
{
    for (const ScreenObject* current = &object; current; current = current->Parent())
        for (GroupFader* fader : current->GetAll<GroupFader>())
            if (!fader->interactable)
                return false;
    return true;
}

} // namespace rt

#include "game/Tool/ActiveTool.h"

#include "runtime/ScreenObject.h"
#include "runtime/widgets/Graphic.h"
#include "runtime/widgets/GroupFader.h"

namespace {

// Far outside any screen or table, so the object is out of sight wherever its parent stands.
constexpr rt::Vec3 kOutOfSight{10000, 10000, 10000};

rt::GroupFader* NearestFader(rt::ScreenObject& obj)
{
    for (rt::ScreenObject* object = &obj; object != nullptr; object = object->Parent())
        if (auto* fader = object->Get<rt::GroupFader>())
            return fader;
    return nullptr;
}

} // namespace

rt::ScreenObject& ActiveTool::SetActive2D(rt::ScreenObject& obj, bool isActived)
{
    if (rt::GroupFader* fader = NearestFader(obj)) {
        fader->alpha = isActived ? 1.0f : 0.0f;
        fader->interactable = isActived;
        fader->blocksPointer = isActived;
    }
    return obj;
}

rt::ScreenObject& ActiveTool::SetActive_OnScale(rt::ScreenObject& obj, bool isActived, rt::Vec3 scale)
{
    obj.SetLocalScale(isActived ? scale : rt::Vec3{0, 0, 0});
    return obj;
}

rt::ScreenObject& ActiveTool::SetActive_OnScale(rt::ScreenObject& obj, bool isActived)
{
    return SetActive_OnScale(obj, isActived, rt::Vec3::One());
}

rt::ScreenObject& ActiveTool::SetActive_OnPos(rt::ScreenObject& obj, bool isActived, rt::Vec3 pos)
{
    obj.SetLocalPosition(isActived ? pos : kOutOfSight);
    return obj;
}

rt::ScreenObject& ActiveTool::SetActive_OnPos(rt::ScreenObject& obj, bool isActived)
{
    return SetActive_OnPos(obj, isActived, rt::Vec3{0, 0, 0});
}

rt::ScreenObject& ActiveTool::SetActive_OnRender(rt::ScreenObject& obj, bool isActived)
{
    // Pictures and labels are the runtime's only renderers, and it has no physics colliders: the
    // cards are pressed through their pictures, so switching the drawing is all there is to switch.
    for (rt::Graphic* graphic : obj.FindAllInDescendants<rt::Graphic>())
        graphic->rendererEnabled = isActived;
    return obj;
}

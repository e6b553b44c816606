#include "runtime/pointer/PointerRouter.h"

#include <algorithm>
#include <cmath>

#include "runtime/pointer/PointerHitTest.h"
#include "runtime/pointer/PointerReceiver.h"

namespace rt {

namespace {

using Takes = bool (PointerReceiver::*)() const;

bool TakesAnything(const PointerReceiver&)
{
    return true;
}

template <typename Filter>
std::vector<PointerReceiver*> ReceiversOn(const ScreenObject& object, const Filter& filter)
{
    std::vector<PointerReceiver*> receivers;
    for (auto& behaviour : object.Behaviours())
        if (auto* receiver = dynamic_cast<PointerReceiver*>(behaviour.get()); receiver && filter(*receiver))
            receivers.push_back(receiver);
    return receivers;
}

auto Taking(Takes takes)
{
    return [takes](const PointerReceiver& receiver) { return (receiver.*takes)(); };
}

// The nearest object from `from` up to the root with a receiver that takes the event.
ScreenObject* NearestReceiver(ScreenObject* from, Takes takes)
{
    for (ScreenObject* current = from; current; current = current->Parent())
        if (!ReceiversOn(*current, Taking(takes)).empty())
            return current;
    return nullptr;
}

bool IsLive(ScreenObject* object)
{
    return object && object->IsShownInHierarchy() && !object->IsDestroyPending();
}

// Calls every receiver on the object that passes the filter. The object is looked up again
// before each call: the call before may have hidden or destroyed it.
template <typename Filter, typename Call>
void Deliver(const ObjectRef<ScreenObject>& object, const Filter& filter, const Call& call)
{
    ScreenObject* target = object.Get();
    if (!IsLive(target))
        return;
    for (PointerReceiver* receiver : ReceiversOn(*target, filter)) {
        if (!IsLive(object.Get()))
            return;
        call(*receiver);
    }
}

float Distance(Vec2 a, Vec2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

void PointerRouter::BeforeFrameSteps(Scene& scene)
{
    Input& input = scene.GetInput();
    PointerEvent event;
    event.position = input.PointerPosition();
    event.delta = m_hasLastPosition ? event.position - m_lastPosition : Vec2{};
    m_lastPosition = event.position;
    m_hasLastPosition = true;

    ObjectRef<ScreenObject> hit(HitTest(scene, event.position));
    event.hitObject = hit.Get();
    UpdateHover(hit.Get(), event);

    // The handlers may hide or destroy what was under the pointer; what is gone is over nothing.
    auto liveHit = [&hit] { return IsLive(hit.Get()) ? hit.Get() : nullptr; };
    for (size_t index = 0; index < m_presses.size(); ++index) {
        auto button = static_cast<PointerButton>(index);
        event.button = button;
        if (input.GetPointerButtonDown(button)) {
            event.hitObject = liveHit();
            PressButton(button, event.hitObject, event);
        }
        if (input.GetPointerButton(button)) {
            event.hitObject = liveHit();
            DragHeld(button, event);
        }
        if (input.GetPointerButtonUp(button)) {
            event.hitObject = liveHit();
            ReleaseButton(button, hit, event);
        }
        else if (!input.GetPointerButton(button))
            m_presses[index] = {};   // the release was never seen (focus lost): forget the press
    }
    if (float wheel = input.GetAxis(kWheelAxis); wheel != 0) {
        event.wheel = wheel;
        event.hitObject = liveHit();
        RouteWheel(liveHit(), event);
    }
}

void PointerRouter::UpdateHover(ScreenObject* hit, const PointerEvent& event)
{
    std::vector<ObjectRef<ScreenObject>> chain;
    for (ScreenObject* current = hit; current; current = current->Parent())
        chain.push_back(current->Ref());
    auto contains = [](const std::vector<ObjectRef<ScreenObject>>& objects, ScreenObject* object) {
        return std::any_of(objects.begin(), objects.end(), [object](auto& ref) { return ref.Get() == object; });
    };

    std::vector<ObjectRef<ScreenObject>> previous = std::move(m_hoverChain);
    m_hoverChain = chain;
    m_hovered = hit;
    for (auto& object : previous)
        if (object && !contains(chain, object.Get()))
            Deliver(object, TakesAnything, [&event](PointerReceiver& receiver) { receiver.PointerLeave(event); });
    for (auto& object : chain)
        if (object && !contains(previous, object.Get()))
            Deliver(object, TakesAnything, [&event](PointerReceiver& receiver) { receiver.PointerEnter(event); });
}

void PointerRouter::PressButton(PointerButton button, ScreenObject* hit, PointerEvent event)
{
    Press& press = m_presses[static_cast<size_t>(button)];
    press = {};
    press.held = true;
    press.position = event.position;
    press.target = NearestReceiver(hit, &PointerReceiver::TakesPress);
    press.dragTarget = NearestReceiver(hit, &PointerReceiver::TakesDrag);
    event.pressPosition = press.position;
    Deliver(press.target, Taking(&PointerReceiver::TakesPress),
            [&event](PointerReceiver& receiver) { receiver.PointerDown(event); });
}

void PointerRouter::DragHeld(PointerButton button, PointerEvent event)
{
    Press& press = m_presses[static_cast<size_t>(button)];
    if (!press.held)
        return;
    if (!press.dragging) {
        if (Distance(event.position, press.position) <= dragThreshold)
            return;
        press.dragging = true;
        if (press.dragTarget.Get() && press.dragTarget.Get() != press.target.Get())
            press.clickCancelled = true;
    } else if (event.delta == Vec2{}) {
        return;
    }
    event.pressPosition = press.position;
    Deliver(press.dragTarget, Taking(&PointerReceiver::TakesDrag),
            [&event](PointerReceiver& receiver) { receiver.Drag(event); });
}

void PointerRouter::ReleaseButton(PointerButton button, const ObjectRef<ScreenObject>& hit, PointerEvent event)
{
    Press press = m_presses[static_cast<size_t>(button)];
    m_presses[static_cast<size_t>(button)] = {};
    if (!press.held)
        return;
    event.pressPosition = press.position;
    Deliver(press.target, Taking(&PointerReceiver::TakesPress),
            [&event](PointerReceiver& receiver) { receiver.PointerUp(event); });
    if (button != PointerButton::Left || press.clickCancelled)
        return;
    // The up handlers may have hidden or destroyed what was under the pointer.
    ScreenObject* under = IsLive(hit.Get()) ? hit.Get() : nullptr;
    ScreenObject* clicked = NearestReceiver(under, &PointerReceiver::TakesPress);
    if (!clicked || clicked != press.target.Get())
        return;
    Deliver(press.target, Taking(&PointerReceiver::TakesPress),
            [&event](PointerReceiver& receiver) { receiver.PointerClick(event); });
}

void PointerRouter::RouteWheel(ScreenObject* hit, PointerEvent event)
{
    ObjectRef<ScreenObject> target(NearestReceiver(hit, &PointerReceiver::TakesScroll));
    Deliver(target, Taking(&PointerReceiver::TakesScroll), [&event](PointerReceiver& receiver) { receiver.Scroll(event); });
}

PointerRouter& InstallPointerRouter(Scene& scene)
{
    auto router = std::make_unique<PointerRouter>();
    PointerRouter& installed = *router;
    scene.AddSystem(std::move(router));
    return installed;
}

} // namespace rt

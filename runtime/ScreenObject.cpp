#include "runtime/ScreenObject.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace rt {

ScreenObject::ScreenObject(Scene& scene, std::string name, ScreenObject* parent)
    : m_scene(&scene), m_name(std::move(name)), m_parent(parent)
{
}

ScreenObject::~ScreenObject()
{
    // Children go first so that nothing below this object outlives it; the token goes last so
    // that references held by the behaviours' destructors still see the object alive.
    m_children.clear();
    m_behaviours.clear();
    m_life->alive = false;
}

std::vector<ScreenObject*> ScreenObject::Children() const
{
    std::vector<ScreenObject*> children;
    children.reserve(m_children.size());
    for (auto& child : m_children)
        children.push_back(child.get());
    return children;
}

ScreenObject& ScreenObject::CreateChild(std::string name)
{
    auto child = std::unique_ptr<ScreenObject>(new ScreenObject(*m_scene, std::move(name), this));
    ScreenObject& result = *child;
    m_children.push_back(std::move(child));
    return result;
}

void ScreenObject::SetParent(ScreenObject& newParent)
{
    if (&newParent == m_parent)
        return;
    if (!m_parent)
        throw std::logic_error("SetParent(): the scene's root has no parent to leave");
    if (newParent.IsDescendantOf(*this) || &newParent == this)
        throw std::logic_error("SetParent(): " + m_name + " cannot become a child of its own descendant " + newParent.m_name);
    bool wasShown = IsShownInHierarchy();
    auto& siblings = m_parent->m_children;
    auto found = std::find_if(siblings.begin(), siblings.end(), [this](auto& child) { return child.get() == this; });
    std::unique_ptr<ScreenObject> self = std::move(*found);
    siblings.erase(found);
    m_parent = &newParent;
    newParent.m_children.push_back(std::move(self));
    m_scene->ShownChanged(*this, wasShown);
}

size_t ScreenObject::SiblingIndex() const
{
    if (!m_parent)
        return 0;
    auto& siblings = m_parent->m_children;
    auto found = std::find_if(siblings.begin(), siblings.end(), [this](auto& child) { return child.get() == this; });
    return size_t(found - siblings.begin());
}

ScreenObject* ScreenObject::FindChild(std::string_view name) const
{
    for (auto& child : m_children)
        if (child->m_name == name)
            return child.get();
    return nullptr;
}

ScreenObject* ScreenObject::Find(std::string_view path) const
{
    const ScreenObject* current = this;
    while (current && !path.empty()) {
        size_t slash = path.find('/');
        current = current->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<ScreenObject*>(current);
}

bool ScreenObject::IsDescendantOf(const ScreenObject& ancestor) const
{
    for (const ScreenObject* current = m_parent; current; current = current->m_parent)
        if (current == &ancestor)
            return true;
    return false;
}

bool ScreenObject::IsShownInHierarchy() const
{
    for (const ScreenObject* current = this; current; current = current->m_parent)
        if (!current->m_shown)
            return false;
    return true;
}

void ScreenObject::SetShown(bool shown)
{
    if (m_shown == shown)
        return;
    bool wasShown = IsShownInHierarchy();
    m_shown = shown;
    m_scene->ShownChanged(*this, wasShown);
}

Mat4 ScreenObject::LocalMatrix() const
{
    return Mat4::Translation(m_localPosition) * Mat4::RotationEuler(m_localRotation) * Mat4::Scale(m_localScale);
}

Mat4 ScreenObject::WorldMatrix() const
{
    return m_parent ? m_parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 ScreenObject::WorldPosition() const
{
    return m_parent ? m_parent->WorldMatrix().TransformPoint(m_localPosition) : m_localPosition;
}

void ScreenObject::SetWorldPosition(Vec3 position)
{
    m_localPosition = m_parent ? m_parent->WorldMatrix().Inverse().TransformPoint(position) : position;
}

void ScreenObject::SetRect(Vec2 size, Vec2 pivot)
{
    m_hasRect = true;
    m_size = size;
    m_pivot = pivot;
}

Rect ScreenObject::LocalRect() const
{
    return {-m_pivot.x * m_size.x, -m_pivot.y * m_size.y, m_size.x, m_size.y};
}

std::array<Vec3, 4> ScreenObject::WorldCorners() const
{
    Rect rect = LocalRect();
    Mat4 world = WorldMatrix();
    return {world.TransformPoint({rect.x, rect.y, 0}),
            world.TransformPoint({rect.x, rect.y + rect.height, 0}),
            world.TransformPoint({rect.x + rect.width, rect.y + rect.height, 0}),
            world.TransformPoint({rect.x + rect.width, rect.y, 0})};
}

void ScreenObject::AttachBehaviour(std::unique_ptr<Behaviour> behaviour)
{
    behaviour->m_object = this;
    Behaviour& attached = *behaviour;
    m_behaviours.push_back(std::move(behaviour));
    m_scene->BehaviourAttached(attached);
}

void ScreenObject::Destroy()
{
    m_scene->Destroy(*this);
}

void ScreenObject::DestroyAfter(float seconds)
{
    m_scene->DestroyAfter(*this, seconds);
}

// --- Behaviour, whose whole world is its object

Scene& Behaviour::GetScene() const
{
    return m_object->GetScene();
}

Log& Behaviour::GetLog() const
{
    return GetScene().GetLog();
}

RoutineHandle Behaviour::StartRoutine(Routine routine)
{
    return GetScene().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle)
{
    GetScene().StopRoutine(handle);
}

void Behaviour::StopAllRoutines()
{
    GetScene().StopRoutinesOf(*this);
}

} // namespace rt

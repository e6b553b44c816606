#pragma once

// A node of the play screen's tree: a name, a parent, ordered children, a shown flag, a
// transform, an optional rectangle for interface objects, and the behaviours attached to it.
// The lifecycle it takes part in is written down in Scene.h.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {

class Scene;
class ScreenObject;

namespace detail {
struct LifeToken {
    bool alive = true;
};
} // namespace detail

// A non-owning reference that knows when its object is gone. Get() gives nullptr once the
// object has been destroyed, so holders never touch freed memory.
template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* pointer); // defined below ScreenObject

    T* Get() const
    {
        auto life = m_life.lock();
        return life && life->alive ? m_pointer : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* m_pointer = nullptr;
    std::weak_ptr<detail::LifeToken> m_life;
};

using Builder = std::function<void(ScreenObject&)>;

class ScreenObject {
public:
    ~ScreenObject();
    ScreenObject(const ScreenObject&) = delete;
    ScreenObject& operator=(const ScreenObject&) = delete;

    // --- Identity
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Scene& GetScene() const { return *m_scene; }

    // --- Tree
    ScreenObject* Parent() const { return m_parent; }
    size_t ChildCount() const { return m_children.size(); }
    ScreenObject& Child(size_t index) const { return *m_children.at(index); }
    std::vector<ScreenObject*> Children() const;
    // A new, shown child after the existing ones.
    ScreenObject& CreateChild(std::string name);
    // Moves this object to the end of newParent's children, keeping its local transform.
    void SetParent(ScreenObject& newParent);
    size_t SiblingIndex() const;
    ScreenObject* FindChild(std::string_view name) const;
    // "a/b/c": a path of child names below this object.
    ScreenObject* Find(std::string_view path) const;
    bool IsDescendantOf(const ScreenObject& ancestor) const;

    // --- Shown flag. An object is shown in the hierarchy when it and all its parents are shown;
    // only then does it get per-frame steps, draw, receive the pointer and run routines.
    bool IsShownSelf() const { return m_shown; }
    bool IsShownInHierarchy() const;
    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }
    void SetShown(bool shown);

    // --- Transform (rotation as Euler angles in degrees)
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 position) { m_localPosition = position; }
    Vec3 LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Vec3 degrees) { m_localRotation = degrees; }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 scale) { m_localScale = scale; }
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 position);
    Mat4 LocalMatrix() const;
    Mat4 WorldMatrix() const;

    // --- Rectangle of an interface object: its size in local units, and the pivot (0..1 across
    // the size) that the local position places. Objects without one are points.
    bool HasRect() const { return m_hasRect; }
    void SetRect(Vec2 size, Vec2 pivot = {0.5f, 0.5f});
    void ClearRect() { m_hasRect = false; }
    Vec2 Size() const { return m_size; }
    void SetSize(Vec2 size) { m_size = size; }
    Vec2 Pivot() const { return m_pivot; }
    // The rectangle in this object's own space, pivot at the origin.
    Rect LocalRect() const;
    // World positions of the corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> WorldCorners() const;

    // --- Behaviours
    template <typename T, typename... Args>
    T& Add(Args&&... args);
    template <typename T>
    T* Get() const;
    template <typename T>
    std::vector<T*> GetAll() const;
    // This object and its descendants, depth first, parents before children; hidden objects
    // and what is below them are skipped unless includeHidden.
    template <typename T>
    T* FindInDescendants(bool includeHidden = false) const;
    template <typename T>
    std::vector<T*> FindAllInDescendants(bool includeHidden = false) const;
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return m_behaviours; }

    // --- Life
    // Destroyed at the end of the current frame; until then it is still there.
    void Destroy();
    // Destroyed at the end of the first frame at which `seconds` of game time have passed.
    void DestroyAfter(float seconds);
    bool IsDestroyPending() const { return m_destroyPending; }
    ObjectRef<ScreenObject> Ref() { return ObjectRef<ScreenObject>(this); }

    // --- Templates: an object built by a layout function that copies are built from afresh.
    bool IsTemplate() const { return bool(m_builder); }
    const Builder& TemplateBuilder() const { return m_builder; }

private:
    friend class Scene;
    template <typename T>
    friend class ObjectRef;

    ScreenObject(Scene& scene, std::string name, ScreenObject* parent);
    void AttachBehaviour(std::unique_ptr<Behaviour> behaviour);
    template <typename T>
    void CollectInDescendants(std::vector<T*>& found, bool includeHidden, bool firstOnly) const;

    Scene* m_scene;
    std::string m_name;
    ScreenObject* m_parent;
    std::vector<std::unique_ptr<ScreenObject>> m_children;
    std::vector<std::unique_ptr<Behaviour>> m_behaviours;
    bool m_shown = true;
    bool m_destroyPending = false;
    Vec3 m_localPosition{};
    Vec3 m_localRotation{};
    Vec3 m_localScale = Vec3::One();
    bool m_hasRect = false;
    Vec2 m_size{};
    Vec2 m_pivot{0.5f, 0.5f};
    Builder m_builder;
    std::shared_ptr<detail::LifeToken> m_life = std::make_shared<detail::LifeToken>();
};

template <typename T>
ObjectRef<T>::ObjectRef(T* pointer) : m_pointer(pointer)
{
    if (!pointer)
        return;
    if constexpr (std::is_base_of_v<ScreenObject, T>)
        m_life = pointer->m_life;
    else
        m_life = pointer->Object().m_life;
}

template <typename T, typename... Args>
T& ScreenObject::Add(Args&&... args)
{
    static_assert(std::is_base_of_v<Behaviour, T>, "only behaviours can be attached to a screen object");
    auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *behaviour;
    AttachBehaviour(std::move(behaviour));
    return result;
}

template <typename T>
T* ScreenObject::Get() const
{
    for (auto& behaviour : m_behaviours)
        if (auto* found = dynamic_cast<T*>(behaviour.get()))
            return found;
    return nullptr;
}

template <typename T>
std::vector<T*> ScreenObject::GetAll() const
{
    std::vector<T*> found;
    for (auto& behaviour : m_behaviours)
        if (auto* match = dynamic_cast<T*>(behaviour.get()))
            found.push_back(match);
    return found;
}

template <typename T>
void ScreenObject::CollectInDescendants(std::vector<T*>& found, bool includeHidden, bool firstOnly) const
{
    if (!includeHidden && !m_shown)
        return;
    for (auto& behaviour : m_behaviours)
        if (auto* match = dynamic_cast<T*>(behaviour.get())) {
            found.push_back(match);
            if (firstOnly)
                return;
        }
    for (auto& child : m_children) {
        child->CollectInDescendants(found, includeHidden, firstOnly);
        if (firstOnly && !found.empty())
            return;
    }
}

template <typename T>
T* ScreenObject::FindInDescendants(bool includeHidden) const
{
    std::vector<T*> found;
    CollectInDescendants(found, includeHidden, true);
    return found.empty() ? nullptr : found.front();
}

template <typename T>
std::vector<T*> ScreenObject::FindAllInDescendants(bool includeHidden) const
{
    std::vector<T*> found;
    CollectInDescendants(found, includeHidden, false);
    return found;
}

} // namespace rt

#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy.
// Rotation is kept as Euler degrees (z is the one a 2D game turns); composed z, then x, then y.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Transform : public ComponentT<Transform> {
public:
    Transform() = default;
    Transform(const Transform& o)
        : ComponentT(o), localPos(o.localPos), localEuler(o.localEuler), localScl(o.localScl) {}

    const Vector3& localPosition() const { return localPos; }
    const Vector3& localEulerAngles() const { return localEuler; }
    const Vector3& localScale() const { return localScl; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalEulerAngles(const Vector3& e);
    void SetLocalScale(const Vector3& s);

    Vector3 position() const;               // world
    void SetPosition(const Vector3& p);     // world
    Vector3 eulerAngles() const;            // world, each in [0, 360)
    void SetEulerAngles(const Vector3& e);  // world
    Vector3 lossyScale() const;
    void SetLocalPositionAndRotation(const Vector3& p, const Vector3& e);

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;

    // Hierarchy: forwards to the owning GameObject, which owns the children.
    Transform* parent() const;
    // Moves this object under `newParent` (null: the scene root). With worldPositionStays the
    // world position, rotation and scale are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* Find(std::string_view path) const;  // "a/b/c" through direct children, inactive included
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;  // true for itself too

    // Bumped on every change of this or an ancestor's placement; renderers use it to cache.
    uint64_t version() const;

private:
    friend class GameObject;
    friend struct ObjectLifecycle;
    void MarkDirty();

    Vector3 localPos{0, 0, 0};
    Vector3 localEuler{0, 0, 0};
    Vector3 localScl{1, 1, 1};
    mutable Matrix4 world{1.0f};
    mutable bool dirty = true;
    mutable uint64_t worldVersion = 0;
};

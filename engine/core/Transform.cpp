/*
 * Turns local position, Euler angles and scale into world placement, and edits the object tree.
 * Setters write local values and call MarkDirty, which flags the whole subtree; localToWorldMatrix
 * rebuilds a flagged matrix only when it is asked for, parents first. World setters convert into
 * the parent's space and then use the local setters. The tree itself lives in GameObject and
 * Scene, so reparenting and reordering move owning pointers between or within their lists.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {
// Shared by all transforms, so a new version number never equals one handed out before, even to
// another transform.
uint64_t versionCounter = 0;

glm::quat EulerToQuat(const Vector3& e) {
    glm::quat qx = glm::angleAxis(e.x * Mathf::Deg2Rad, Vector3(1, 0, 0));
    glm::quat qy = glm::angleAxis(e.y * Mathf::Deg2Rad, Vector3(0, 1, 0));
    glm::quat qz = glm::angleAxis(e.z * Mathf::Deg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

// Brings an angle into [0, 360): 725 gives 5, and -90 gives 270 because fmod keeps the sign.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 359.9995f) r = 0;  // -0.0001 should read as 0, not 359.9999
    return r;
}

Vector3 QuatToEuler(const glm::quat& q) {
    // Inverse of qy * qx * qz (z first, then x, then y).
    Matrix4 m = glm::mat4_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis and can't be told apart,
        // so y takes the whole turn: (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}
}  // namespace

// Does not stop at a transform that is already dirty: its version and those of its descendants
// must still rise, or caches keyed on them would miss the change.
void Transform::MarkDirty() {
    dirty = true;
    worldVersion = ++versionCounter;
    if (!gameObject) return;
    for (auto& ch : gameObject->children) ch->transform->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPos = p;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(const Vector3& e) {
    localEuler = e;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScl = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Vector3& e) {
    localPos = p;
    localEuler = e;
    MarkDirty();
}

uint64_t Transform::version() const { return worldVersion; }

const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty) {
        // Applied right to left: scale, then rotation, then translation, and the parent's matrix
        // last.
        Matrix4 local = glm::translate(Matrix4(1.0f), localPos) * glm::mat4_cast(EulerToQuat(localEuler)) *
                        glm::scale(Matrix4(1.0f), localScl);
        Transform* p = parent();
        world = p ? p->localToWorldMatrix() * local : local;
        dirty = false;
    }
    return world;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// The w of 1 makes the translation count; with 0 the result would be a direction.
Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const Vector3& p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

// Multiplies the rotations up the chain instead of reading them from the world matrix, where scale
// would be mixed in.
static glm::quat WorldRotation(const Transform* t) {
    glm::quat q = EulerToQuat(t->localEulerAngles());
    for (Transform* p = t->parent(); p; p = p->parent()) q = EulerToQuat(p->localEulerAngles()) * q;
    return q;
}

Vector3 Transform::eulerAngles() const {
    // A root keeps its own angles, only wrapped. Going through a quaternion could give another
    // triple for the same rotation: x = 100 would come back as (80, 180, 180).
    if (!parent()) return {Wrap360(localEuler.x), Wrap360(localEuler.y), Wrap360(localEuler.z)};
    return QuatToEuler(WorldRotation(this));
}

void Transform::SetEulerAngles(const Vector3& e) {
    Transform* par = parent();
    if (!par) {
        SetLocalEulerAngles(e);
        return;
    }
    // World rotation is parent times local, so the parent's inverse goes on the left. With the
    // parent at z = 90, a world z of 30 gives a local z of 300.
    glm::quat local = glm::inverse(WorldRotation(par)) * EulerToQuat(e);
    SetLocalEulerAngles(QuatToEuler(local));
}

// A per-axis product that leaves rotation out, so it is only approximate when a rotated child sits
// under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScl;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScl;
    return s;
}

Transform* Transform::parent() const {
    return gameObject && gameObject->parent ? gameObject->parent->transform : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject;
    if (!go) return;
    GameObject* np = newParent ? newParent->gameObject : nullptr;
    // Nothing to do under the same parent, but a null parent still goes on for an object that is
    // in no scene yet.
    if (np == go->parent && (np || go->ownerScene)) return;
    if (np && np->transform->IsChildOf(this)) return;  // would make a cycle

    // Read before Detach, while the old parent chain still defines the world placement.
    Vector3 wp = position();
    Vector3 we = eulerAngles();
    Vector3 ws = lossyScale();

    Scene* targetScene = np ? nullptr : (go->scene() ? go->scene() : nullptr);
    if (!np && go->scene() == nullptr && World::Current()) targetScene = &World::Current()->ActiveScene();
    std::unique_ptr<GameObject> owned = go->Detach();
    if (np) {
        go->parent = np;
        np->children.push_back(std::move(owned));
    } else if (targetScene) {
        targetScene->AddRoot(std::move(owned));
    } else {
        return;  // a detached template cannot become a root of nothing
    }
    if (worldPositionStays) {
        Transform* p = parent();
        if (p) {
            localPos = p->InverseTransformPoint(wp);
            Vector3 ps = p->lossyScale();
            // Dividing undoes the parent's scale: world 6 under a parent of 2 gives local 3. A
            // zero parent axis gives 0 instead of a division by zero.
            localScl = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
            localEuler = QuatToEuler(glm::inverse(WorldRotation(p)) * EulerToQuat(we));
        } else {
            localPos = wp;
            localScl = ws;
            localEuler = we;
        }
    }
    // Needed even when the local values stay the same, since the new parent changes the world
    // matrix. The fields above were written directly, without the setters.
    MarkDirty();
    go->PropagateActive();
}

int Transform::childCount() const { return gameObject ? static_cast<int>(gameObject->children.size()) : 0; }

Transform* Transform::GetChild(int index) const {
    if (!gameObject || index < 0 || index >= childCount()) return nullptr;
    return gameObject->children[index]->transform;
}

int Transform::GetSiblingIndex() const {
    if (!gameObject) return 0;
    auto* p = gameObject->parent;
    if (p) {
        for (size_t i = 0; i < p->children.size(); ++i)
            if (p->children[i].get() == gameObject) return static_cast<int>(i);
    } else if (auto* s = gameObject->ownerScene) {
        for (size_t i = 0; i < s->roots.size(); ++i)
            if (s->roots[i].get() == gameObject) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!gameObject) return;
    auto* list = gameObject->parent ? &gameObject->parent->children
                                    : (gameObject->ownerScene ? &gameObject->ownerScene->roots : nullptr);
    if (!list) return;
    int from = GetSiblingIndex();
    // The list holds this object, so it is not empty and the upper bound is at least 0.
    index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == index) return;
    // Taken out of the list first, so erase drops an empty pointer and not the object. The index
    // counts places after the removal: moving A to 2 in A B C D gives B C A D.
    auto item = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(item));
}

// Any index past the end is clamped to the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        Transform* next = nullptr;
        // The first child with a matching name wins and there is no backtracking: with two
        // children named a, "a/b" fails if only the second has a b.
        for (auto& ch : cur->gameObject->children)
            if (ch->name == seg) {
                next = ch->transform;
                break;
            }
        cur = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

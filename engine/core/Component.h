#pragma once
// Behaviour attached to a GameObject. Hooks are empty by default: no override ever calls its base.
//
// Hook order for one component: Awake (once, when its object is first active in the hierarchy),
// OnEnable (each time it becomes active and enabled), Start (once, before its first Update),
// Update / LateUpdate (each frame), OnDisable, OnDestroy (at the end of the frame of Destroy).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class GameObject;
class Transform;
class CloneMap;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject = nullptr;
    Transform* transform() const;

    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    // Routines run on this component and stop when its object is deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();
    void Invoke(std::function<void()> fn, float seconds);  // scaled time; stops like a routine
    void CancelInvoke();
    bool IsInvoking() const;

    template <class T> T* GetComponent() const;

    // Deep copy for Instantiate. References to objects inside the copied tree are remapped in
    // OnCloned; everything else keeps pointing where it pointed.
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void OnCloned(const CloneMap&) {}

protected:
    Component() = default;
    Component(const Component& other);  // copies settings, not lifecycle state
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend struct ObjectLifecycle;
    friend class World;
    void RefreshState();  // runs Awake / OnEnable / OnDisable to match the current state

    bool enabledSelf = true;
    bool awoken = false;
    bool started = false;
    bool enableCalled = false;
    bool destroyed = false;
    bool pendingStart = false;
    bool registered = false;
};

// Implements Clone through the copy constructor: `class Foo : public ComponentT<Foo>`.
template <class Derived, class Base = Component>
class ComponentT : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    using Base::Base;
};

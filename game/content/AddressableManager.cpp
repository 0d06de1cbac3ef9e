#include "game/content/AddressableManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/services/IRemoteConfig.h"

void AddressableManager::Awake() {
    if (Instance && Instance != this) {
        Destroy(gameObject);
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject);  // moves its root object out of the scene
}

// Cleared only when this copy goes with its world, so no later run reads a dead catalogue.
void AddressableManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

AddresableProperty* AddressableManager::levelProperty() const {
    if (levelProperties.empty()) return nullptr;
    int count = static_cast<int>(levelProperties.size());
    int index = RemoteConfig().LEVEL_ORDER_TYPE % count;
    if (index < 0) index += count;  // a negative remote value must not index before the list
    return levelProperties[static_cast<size_t>(index)];
}

int AddressableManager::LevelCount() const {
    AddresableProperty* p = levelProperty();
    return p ? p->refCount() : 0;
}

int AddressableManager::CustomObjectCount() const { return customObjectProperty ? customObjectProperty->refCount() : 0; }

LoadTask AddressableManager::LoadLevel(int index, AddresableProperty::LoadCallback onLoadComplete) {
    AddresableProperty* p = levelProperty();
    if (!p) {
        Debug::LogError("AddressableManager: no level list, level " + std::to_string(index) + " not loaded");
        return LoadTask::Done(nullptr);
    }
    return p->LoadAsset(index, std::move(onLoadComplete));
}

LoadTask AddressableManager::LoadLevel(const std::string& name, AddresableProperty::LoadCallback onLoadComplete) {
    AddresableProperty* p = levelProperty();
    if (!p) {
        Debug::LogError("AddressableManager: no level list, level " + name + " not loaded");
        return LoadTask::Done(nullptr);
    }
    return p->LoadAsset(name, std::move(onLoadComplete));
}

LoadTask AddressableManager::LoadCustomObject(int index, AddresableProperty::LoadCallback onLoadComplete) {
    if (!customObjectProperty) {
        Debug::LogError("invalid index " + std::to_string(index));
        return LoadTask::Done(nullptr);
    }
    return customObjectProperty->LoadAsset(index, std::move(onLoadComplete));
}

LoadTask AddressableManager::LoadCustomObject(const std::string& name, AddresableProperty::LoadCallback onLoadComplete) {
    // A load by key reads from the whole store; any list can start it.
    AddresableProperty* p = customObjectProperty ? customObjectProperty : levelProperty();
    if (!p) {
        Debug::LogError("AddressableManager: no content list, " + name + " not loaded");
        return LoadTask::Done(nullptr);
    }
    return p->LoadAsset(name, std::move(onLoadComplete));
}

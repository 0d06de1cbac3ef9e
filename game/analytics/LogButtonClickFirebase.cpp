/*
 * Hooks the button on the same object and passes its clicks to the analytics manager.
 */
#include "game/analytics/LogButtonClickFirebase.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/FirebaseManager.h"

void LogButtonClickFirebase::Awake() {
    button = GetComponent<Button>();
    if (!button) {
        Debug::LogWarning("LogButtonClickFirebase: no button on " + gameObject->name + "; its clicks are not reported");
        return;
    }
    button->onClick.AddListener(this, [this] {
        // Looked up at click time, because the pointer is null before the holder wakes and after
        // it is destroyed.
        if (AnalyticsManager* a = FirebaseManager::analytics) a->LogButtonClick(AnalyticsManager::ActiveSceneName(), buttonName);
    });
}

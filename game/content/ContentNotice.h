#pragma once
// What the player sees when the content pack cannot give a single level (no catalogue, an empty
// level list, or every template damaged): a full-screen notice over the whole game that says the
// content is damaged and how to repair it, instead of a blank screen that never fills. Built by
// the scene, hidden; Show() brings it up. The reason goes to the log with it and, small, on screen.
#include <string>

#include "engine/core/Component.h"

class GameObject;
class Text;

class ContentNotice : public ComponentT<ContentNotice> {
public:
    static inline ContentNotice* Instance = nullptr;

    static constexpr const char* TITLE = "CONTENT DAMAGED";
    static constexpr const char* MESSAGE =
        "Flagtrail cannot read its levels: its content pack is missing or damaged.\n\n"
        "To repair it, reinstall the game. If you built it yourself, build the pack again "
        "(scripts/play) or point --pack at a whole one, then start again.";
    static constexpr int SORTING_ORDER = 1000;  // above every canvas of the game

    GameObject* panel = nullptr;  // shown by Show()
    Text* txtDetail = nullptr;    // the reason, small

    // Its own canvas at the scene root ("CanvasNotice"), the panel hidden.
    static ContentNotice* Build();

    // Logs "Content damaged: <reason>" as an error and shows the notice with the reason.
    void Show(const std::string& reason);
    bool IsShown() const;

protected:
    void Awake() override;
    void OnDestroy() override;
};

#pragma once
// Level selection: every level of the active level order, a page of country buttons at a time.
#include <vector>

#include "engine/core/Component.h"

class Button;
class ButtonSelectLevel;
class CanvasGroup;
class PopupSelectLevelDataProvider;

class PopupSelectLevel : public ComponentT<PopupSelectLevel> {
public:
    static inline PopupSelectLevel* Instance = nullptr;

    std::vector<ButtonSelectLevel*> buttons;  // one page; their count is the page size
    std::vector<PopupSelectLevelDataProvider*> dataProviders;  // one per level order
    CanvasGroup* canvasGroup = nullptr;  // on this object, found when created
    Button* btnClose = nullptr;
    float fadeTime = 0.6f;  // seconds
    CanvasGroup* bodyCanvas = nullptr;
    int currentIndex = 0;  // page shown
    int maxIndex = 0;      // last page, fixed when created

    // dataProviders[level_order_type mod count], read again at every use; null without providers.
    PopupSelectLevelDataProvider* CurrentProvider() const;
    int PageSize() const { return static_cast<int>(buttons.size()); }

    void Next();
    void Previous();
    void Close();
    void ShowTab(int page);
    // The first level of the active order neither drawn nor being played; level + 1 when none.
    int GetNextNotDrawingLevel() const;

    // The level being played, modulo the catalogue's level count (as it is when the count is 0).
    static int CurrentLevelInCatalogue();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

#pragma once
// A small dialog: a message with OK, or a question with yes and no. The body pops in when shown and
// shrinks to nothing when closed (it stays active at scale 0). Its buttons are wired when it is
// created: yes → OnYes, no and OK → Close.
//
//   confirm->ShowYesNo("Restart", "Start this flag again?", "Yes", "No", [] { GameManager::Instance->Restart(); });
#include <functional>
#include <string>

#include "engine/core/Component.h"

class Button;
class GameObject;
class Text;

class PopupConfirm : public ComponentT<PopupConfirm> {
public:
    static constexpr float POP_SPEED = 0.1f;  // seconds a phase
    static constexpr float POP_MAX = 1.2f;

    GameObject* popupBody = nullptr;  // the dialog body
    Button* btnYes = nullptr;
    Button* btnNo = nullptr;
    Button* btnOK = nullptr;
    Text* title = nullptr;
    Text* mess = nullptr;
    Text* txtYes = nullptr;  // captions of the yes and no buttons
    Text* txtNo = nullptr;
    std::function<void()> yesAction;  // run on yes; kept until the next ShowYesNo

    // Pops the body in from 0 with the message and only the OK button.
    void ShowOK(const std::string& titleText, const std::string& message);
    // Pops the body in from 0.7 with the question, both captions, and only yes and no.
    void ShowYesNo(const std::string& titleText, const std::string& message, const std::string& yesCaption,
                   const std::string& noCaption, std::function<void()> onYes);
    void OnYes();  // yesAction (when set), then Close
    // The button sound, and the body shrinks to scale 0 (it stays active).
    void Close();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;

private:
    void SetTexts(const std::string& titleText, const std::string& message);
};

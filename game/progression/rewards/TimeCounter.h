#pragma once
// A countdown text: `message` followed by the time left in the form of `type`. It counts the game
// clock down from WAIT_TIME each time it is shown or restarted, stops at zero and fires `timeUp`
// once when it gets there.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Text;

enum class TimeShowType : int32_t { Seconds = 0, Minutes = 1, Hours = 2, Minutes_Seconds = 3, Minutes_Hours = 4, Full = 5 };

class TimeCounter : public ComponentT<TimeCounter> {
public:
    double WAIT_TIME = 60;  // seconds, the start value; set in the scene
    TimeShowType type = TimeShowType::Minutes_Seconds;
    Text* timer = nullptr;  // set in the scene
    std::string message;    // put in front of the time
    Event<> timeUp;         // wired in the scene
    bool hasInvoked = false;
    double second = 0;  // seconds left

    void SetTime();                // restart from WAIT_TIME
    void SetTime(double seconds);  // WAIT_TIME = seconds, then restart
    void ResetTimer();             // the text follows at the next frame
    // The hours of the day, minutes and seconds of the span, two digits each, as `type` shows them.
    static std::string FormatTime(double seconds, TimeShowType type);
    std::string Display() const { return message + FormatTime(second, type); }

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Show();
};

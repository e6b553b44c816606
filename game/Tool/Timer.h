#pragma once

// One named timer of Timer_Tool: a callback run once after a delay, or every period.

#include <functional>
#include <string>
#include <utility>

enum class ETimerType {
    OneShot = 0,    // fires once, then is removed
    Repeated = 1,   // fires every period until deleted
};

class Timer {
public:
    std::string key;                 // unique name of the timer in the service
    float time = 0;                  // seconds: delay of a one-shot timer, period of a repeated one
    float curTime = 0;               // seconds since registration or since the last firing
    ETimerType type = ETimerType::OneShot;
    std::function<void()> action;    // what runs when the timer fires

    Timer(std::string key, float time, ETimerType type, std::function<void()> action)
        : key(std::move(key)), time(time), curTime(0), type(type), action(std::move(action))
    {
    }
};

#include "game/Tool/Timer_Tool.h"

#include <utility>
#include <vector>

#include "game/OwnInstance.h"
#include "runtime/Scene.h"

bool Timer_Tool::AddTimer(Timer timer)
{
    std::string key = timer.key;
    return mAll.try_emplace(std::move(key), std::make_shared<Timer>(std::move(timer))).second;
}

bool Timer_Tool::DeleteTimer(const std::string& key)
{
    return mAll.erase(key) > 0;
}

bool Timer_Tool::AllDeleteTimer()
{
    bool hadTimers = !mAll.empty();
    mAll.clear();
    return hadTimers;
}

bool Timer_Tool::OneShot(std::string key, float time, std::function<void()> action)
{
    return AddTimer(Timer(std::move(key), time, ETimerType::OneShot, std::move(action)));
}

bool Timer_Tool::Repeated(std::string key, float time, std::function<void()> action)
{
    return AddTimer(Timer(std::move(key), time, ETimerType::Repeated, std::move(action)));
}

void Timer_Tool::AdvanceTimers(float elapsedSeconds)
{
    // The pass visits the timers registered when it began. Before each visit it checks that the
    // key still holds that very timer: one deleted by a callback is skipped, and so is one that
    // a callback put under a deleted timer's key, which belongs to the next pass.
    std::vector<std::pair<std::string, std::shared_ptr<Timer>>> registered(mAll.begin(), mAll.end());
    for (auto& [key, timer] : registered) {
        auto found = mAll.find(key);
        if (found == mAll.end() || found->second != timer)
            continue;
        timer->curTime += elapsedSeconds;
        if (timer->curTime < timer->time)
            continue;
        timer->curTime = 0;
        if (timer->action)
            timer->action();
        if (timer->type == ETimerType::OneShot) {
            auto stillThere = mAll.find(key);
            if (stillThere != mAll.end() && stillThere->second == timer)
                mAll.erase(stillThere);
        }
    }
}

void Timer_Tool::CreationStep()
{
    TakeOverInstance(I, *this);
}

void Timer_Tool::FrameStep()
{
    // A replaced instance lives until the end of the frame; only the active one drives the timers,
    // so no timer advances twice in a frame.
    if (I == this)
        AdvanceTimers(GetScene().GetTime().deltaTime);
}

void Timer_Tool::DestructionStep()
{
    ReleaseInstance(I, *this);
}

#include "game/TheatreMgr.h"

#include "game/OwnInstance.h"

void TheatreMgr::CreationStep()
{
    TakeOverInstance(I, *this);
}

void TheatreMgr::DestructionStep()
{
    ReleaseInstance(I, *this);
}

#include "game/UI/MultilingualismText.h"

#include "game/LanguageMgr.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Label.h"

void MultilingualismText::EnableStep()
{
    // Before the multilingual table is read there is nothing to write; the layout's text stays
    // until the delayed write of the start step.
    if (LanguageMgr::I->InterfaceLanguage.empty())
        return;
    if (!text)
        text = Object().Get<rt::Label>();
    Refresh();
}

void MultilingualismText::StartStep()
{
    StartRoutine(WriteAfterOneFrame());
}

rt::Routine MultilingualismText::WriteAfterOneFrame()
{
    // Start steps run in an order the runtime chooses; one frame later the tables have been read
    // whatever that order was.
    co_await rt::NextFrame{};
    text = Object().Get<rt::Label>();
    Refresh();
}

void MultilingualismText::Refresh()
{
    if (text)
        text->SetText(LanguageMgr::I->GetInterfaceText(id));
}

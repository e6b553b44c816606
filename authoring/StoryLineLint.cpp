// Every line of the four stories: what its name, action, cues and stage direction refer to,
// the group actions and the lines they take along, and whether the story can be entered at
// each of its chapters.

#include <string>

#include "authoring/LintContext.h"

namespace story_lint {

namespace {

// The whole text must match. A direction with anything added goes on to be read as a group
// direction.
bool IsLightOrEssayDirection(std::string_view para)
{
    return para == kNight || para == kDay || para == kSwitchLight || para == kShowEssay;
}

// Checks one line of one story and is made anew for each. It holds references to the context and
// the script, and each finding names the array, the row and the member at fault.
class LineChecker {
public:
    LineChecker(LintContext& context, const StoryScript& script, size_t row)
        : context(context), script(script), row(row), line((*script.lines)[row])
    {
    }

    void Check()
    {
        CheckName();
        CheckAction();
        // actedOnBy gives the row of the group action that takes this line along, if there is one.
        // The line's own direction is then never carried out, so it is not checked as one.
        if (script.actedOnBy[row])
            CheckLineTakenAlong(*script.actedOnBy[row]);
        else
            CheckDirection();
        CheckCues();
    }

private:
    void Error(std::string_view member, std::string message)
    {
        context.report.AddError(context.storyFile, RowPlace(script.array, row, member), std::move(message));
    }
    void Warning(std::string_view member, std::string message)
    {
        context.report.AddWarning(context.storyFile, RowPlace(script.array, row, member), std::move(message));
    }

    // An empty name is allowed. Any other must be a card or a chapter title, and a title must also
    // begin with 第, so the two halves of that rule get separate messages.
    void CheckName()
    {
        const std::string& name = line.name;
        if (name.empty() || context.IsCard(name))
            return;
        if (IsChapterRowName(name)) {
            // Without the multilingual table the chapter titles are unknown.
            if (context.languages != nullptr && !context.IsChapterTitle(name))
                Error("name", Quoted(name) + " begins with 第 but is no chapter title of \"Chapter\" in " + context.languageFile);
        } else if (context.IsChapterTitle(name)) {
            Error("name", Quoted(name) + " is a chapter title but does not begin with 第, so the chapter list does not count it");
        } else {
            Error("name", Quoted(name) + " is neither a role, a place nor a chapter title");
        }
    }

    void CheckAction()
    {
        const std::string& action = line.action;
        if (action.empty())
            return;
        // An unknown action gets this message alone; whether the name is a card matters only for
        // an action that moves one.
        if (action != kEnter && action != kLeave)
            Error("action", Quoted(action) + " is no card action (only \"进入\", \"离开\" or \"\")");
        else if (!context.IsCard(line.name))
            Error("action", Quoted(action) + " moves no card: the line's name " +
                                (line.name.empty() ? std::string("is empty") : Quoted(line.name) + " is no role or place"));
    }

    // The stage acts on such a line by its name and action alone and never shows it.
    void CheckLineTakenAlong(size_t groupLine)
    {
        // Said by each finding below, so that the author is led to the group line that causes it.
        const std::string by = "the line is acted on by the group action of " + RowPlace(script.array, groupLine);
        if (IsChapterRowName(line.name))
            Error("name", "the chapter row is acted on by the group action of " + RowPlace(script.array, groupLine) +
                              ", so it is never shown when the story is played through");
        else if (line.action.empty())
            Error("action", by + " but has no card action (\"进入\" or \"离开\")");
        // These are warnings on top of CheckCues, which still looks the cue up: an unknown music
        // name on such a line gets both a warning and an error.
        if (!line.bgm.empty())
            Warning("bgm", Quoted(line.bgm) + " is never played: " + by);
        if (!line.sound.empty())
            Warning("sound", Quoted(line.sound) + " is never played: " + by);
        if (!line.para.empty())
            Warning("para", Quoted(line.para) + " is never carried out: " + by);
    }

    // For lines that are shown. Each early return leaves out the tests that need what was missing,
    // so the count is compared only once it has been read.
    void CheckDirection()
    {
        const std::string& para = line.para;
        if (para.empty() || IsLightOrEssayDirection(para))
            return;
        GroupDirection group = ReadGroupDirection(para);
        if (!group.isGroup) {
            Warning("para", Quoted(para) + " is no stage direction, so it does nothing");
            return;
        }
        // The part before the separator, or the whole text when it has none, used to show the
        // author a complete example.
        std::string keyword = para.substr(0, para.find(kGroupSeparator));
        if (!group.hasCountField) {
            Error("para", Quoted(para) + " needs \"_\" and the number of following lines it acts on, as in " +
                              Quoted(keyword + "_2"));
            return;
        }
        if (!group.count) {
            Error("para", Quoted(para) + ": the count " + Quoted(group.countField) + " is not a decimal number");
            return;
        }
        // Row is an index into the lines, so this cannot go below zero. In a story of 10 lines,
        // row 7 has 10 - 1 - 7 = 2 after it, and a count of 3 is an error.
        size_t following = script.lines->size() - 1 - row;
        if (size_t(*group.count) > following)
            Error("para", Quoted(para) + " acts on " + std::to_string(*group.count) + " lines, but only " +
                              std::to_string(following) + " follow in " + std::string(script.array));
        else if (*group.count == 0)
            Warning("para", Quoted(para) + " acts on no line");
        // Tested apart from the count, so one direction can get both findings.
        if (group.hasFieldsAfterCount)
            Warning("para", Quoted(para) + ": what follows the count is ignored");
    }

    // An empty cue asks for nothing and is skipped. The word that stops the music is allowed for
    // bgm only, and is tested before the lookup because it need not be an entry of "BGM".
    void CheckCues()
    {
        if (!line.emotion.empty() && !context.FindEmote(line.emotion))
            Error("emotion", Quoted(line.emotion) + " is no emote of \"Emoji\"");
        if (!line.bgm.empty() && line.bgm != kStopMusic && !context.FindMusic(line.bgm))
            Error("bgm", Quoted(line.bgm) + " is no music of \"BGM\" (nor \"停\", which fades the music out)");
        if (!line.sound.empty() && !context.FindSound(line.sound))
            Error("sound", Quoted(line.sound) + " is no sound of \"Sound\"");
    }

    LintContext& context;
    const StoryScript& script;
    size_t row;
    const TableReader::StoryStruct& line;
};

// A story is entered at one of its chapter rows (a new game and the next story at the first),
// so a story without one cannot be entered and lines before the first are never shown.
void CheckChapters(LintContext& context, const StoryScript& script)
{
    const auto& lines = *script.lines;
    // Only the first chapter row matters: the loop returns there, with a warning if lines come
    // before it. With the first chapter at row 3, rows 0 to 2 are never shown, and the warning is
    // placed at row 0.
    for (size_t row = 0; row < lines.size(); ++row) {
        if (!IsChapterRowName(lines[row].name))
            continue;
        if (row > 0)
            context.report.AddWarning(context.storyFile, RowPlace(script.array, 0),
                                      "the lines before the first chapter row, " + RowPlace(script.array, row) +
                                          ", are never shown: a story is entered at a chapter row");
        return;
    }
    // Reached when no row is a chapter row, which includes a story with no lines.
    context.report.AddError(context.storyFile, std::string(script.array), "has no chapter row, so the story cannot be entered");
}

} // namespace

// The lines are checked one by one first, then the story as a whole.
void CheckStoryLines(LintContext& context)
{
    for (const StoryScript& script : context.Stories()) {
        for (size_t row = 0; row < script.lines->size(); ++row)
            LineChecker(context, script, row).Check();
        CheckChapters(context, script);
    }
}

} // namespace story_lint

// The cards on the table while each story plays from its start. Played through, every line's
// card action runs once, in line order: a shown line acts first, then the lines its group
// action takes along, and the next shown line follows them. The table is empty when a story
// starts, since it is cleared at the end of each story and on the way back to the title.

#include <algorithm>
#include <string>
#include <vector>

#include "authoring/LintContext.h"
#include "authoring/StoryLint.h"
#include "runtime/text/Excerpt.h"

namespace story_lint {

namespace {

struct PlaceOnTable {
    std::string name;
    int position = 0;
};

// The first `shown` names, each by its start, and how many more there are: with every card over
// the limit reported, listing all of them would make the report grow with the square of the cards.
std::string NamesOf(const std::vector<std::string>& names, size_t shown)
{
    std::string list;
    for (size_t index = 0; index < names.size() && index < shown; ++index)
        list += (list.empty() ? "" : ", ") + rt::Excerpt(names[index]);
    if (names.size() > shown)
        list += " and " + std::to_string(names.size() - shown) + " more";
    return list;
}

class TableSimulation {
public:
    TableSimulation(LintContext& context, const StoryScript& script) : context(context), script(script) {}

    void Play()
    {
        for (size_t row = 0; row < script.lines->size(); ++row) {
            const auto& line = (*script.lines)[row];
            bool isRole = context.FindRole(line.name).has_value();
            bool isPlace = !isRole && context.FindPlace(line.name).has_value();
            if (!isRole && !isPlace)
                continue;
            if (line.action == kEnter)
                isRole ? EnterRole(row, line.name) : EnterPlace(row, line.name);
            else if (line.action == kLeave)
                isRole ? LeaveRole(row, line.name) : LeavePlace(row, line.name);
        }
    }

private:
    void Error(size_t row, std::string message)
    {
        context.report.AddError(context.storyFile, RowPlace(script.array, row, "action"), std::move(message));
    }
    void Warning(size_t row, std::string message)
    {
        context.report.AddWarning(context.storyFile, RowPlace(script.array, row, "action"), std::move(message));
    }

    bool IsOnTable(const std::string& name) const
    {
        return std::find(roles.begin(), roles.end(), name) != roles.end() ||
               std::any_of(places.begin(), places.end(), [&](const PlaceOnTable& place) { return place.name == name; });
    }

    void EnterRole(size_t row, const std::string& name)
    {
        if (IsOnTable(name)) {
            Warning(row, Quoted(name) + " enters but is on the table already");
            return;
        }
        if (int(roles.size()) >= content::kRoleCardPlaces)
            Error(row, Quoted(name) + " enters while " + std::to_string(roles.size()) + " role cards are on the table already (" +
                           NamesOf(roles, content::kRoleCardPlaces) + "); the table holds at most " +
                           std::to_string(content::kRoleCardPlaces));
        // Kept on the table as the stage keeps it, so every later entry over the limit is reported too.
        roles.push_back(name);
    }

    void EnterPlace(size_t row, const std::string& name)
    {
        if (IsOnTable(name)) {
            Warning(row, Quoted(name) + " enters but is on the table already");
            return;
        }
        // The stage puts a new place card at the position numbered by the place cards on the
        // table, not at a free one, so after one leaves the next can land on another.
        int position = int(places.size());
        if (int(places.size()) >= content::kPlaceCardPlaces) {
            std::vector<std::string> names;
            for (const PlaceOnTable& place : places)
                names.push_back(place.name);
            Error(row, Quoted(name) + " enters while " + std::to_string(places.size()) + " place cards are on the table already (" +
                           NamesOf(names, content::kPlaceCardPlaces) + "); the table holds at most " +
                           std::to_string(content::kPlaceCardPlaces));
        } else {
            auto taken = std::find_if(places.begin(), places.end(), [&](const PlaceOnTable& place) { return place.position == position; });
            if (taken != places.end())
                Warning(row, Quoted(name) + " is put at place position " + std::to_string(position) + ", where " +
                                 Quoted(taken->name) + " stands already: a new place card takes the position numbered by the "
                                                       "place cards on the table, not a free one");
        }
        places.push_back({name, position});
    }

    void LeaveRole(size_t row, const std::string& name)
    {
        auto found = std::find(roles.begin(), roles.end(), name);
        if (found == roles.end()) {
            WarnNotOnTable(row, name);
            return;
        }
        roles.erase(found);
    }

    void LeavePlace(size_t row, const std::string& name)
    {
        auto found = std::find_if(places.begin(), places.end(), [&](const PlaceOnTable& place) { return place.name == name; });
        if (found == places.end()) {
            WarnNotOnTable(row, name);
            return;
        }
        places.erase(found);
    }

    void WarnNotOnTable(size_t row, const std::string& name)
    {
        Warning(row, Quoted(name) + " leaves but is not on the table when the story is played from its start");
    }

    LintContext& context;
    const StoryScript& script;
    std::vector<std::string> roles;
    std::vector<PlaceOnTable> places;
};

} // namespace

void CheckStage(LintContext& context)
{
    for (const StoryScript& script : context.Stories())
        TableSimulation(context, script).Play();
}

} // namespace story_lint

#include "game/TheatreMgr.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "game/DataPool.h"
#include "game/Model/Card.h"
#include "game/Model/PlaceCard.h"
#include "game/Model/RoleCard.h"
#include "game/TheatreScript.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/Tween.h"

// The cards on the table: entries and exits, group actions, role positions, the speaking jolt.

using namespace theatre;

namespace {

// The speaking role's jolt.
constexpr rt::Vec3 kJoltPunch{0, 0, 0.3f};
constexpr float kJoltDuration = 0.75f;
constexpr float kJoltVibrato = 5;
constexpr float kJoltElasticity = 1;

std::vector<std::string_view> SplitFields(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    size_t begin = 0;
    while (true) {
        size_t end = text.find(separator, begin);
        fields.push_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos)
            return fields;
        begin = end + 1;
    }
}

// A whole field that is a decimal integer, nothing before or after it.
bool ReadDecimal(std::string_view field, int& value)
{
    if (field.empty())
        return false;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc{} && end == field.data() + field.size();
}

int CardKind(const std::string& name)
{
    auto found = DataPool::I->AllCards.find(name);
    return found != DataPool::I->AllCards.end() ? found->second : 0;
}

template <typename CardType>
CardType* FirstNamed(const std::vector<rt::ObjectRef<CardType>>& cards, const std::string& name)
{
    for (const rt::ObjectRef<CardType>& card : cards)
        if (card && card->name == name)
            return card.Get();
    return nullptr;
}

} // namespace

// --- Cards on the table

void TheatreMgr::Action(const std::string& name, const std::string& action)
{
    ForgetDestroyedCards();
    GetLog().Info("Action() name:" + name);
    GetLog().Info("Action() action:" + action);
    CheckLightState(name);

    if (action == kEnter) {
        Card* card = IsExistTableCard(name) ? FindCard(name) : GenerateCard(name);
        if (card == nullptr) {
            GetLog().Error("Action(): " + ActingLine() + " brings " + Quoted(name) +
                           " onto the table, which is no role or place card of the story table");
            return;
        }
        isActioned = false;
        if (auto* role = dynamic_cast<RoleCard*>(card))
            EnterRoleCard(*role);
        else if (auto* place = dynamic_cast<PlaceCard*>(card))
            EnterPlaceCard(*place);
        StartRoutine(Action_Delay());
    } else if (action == kLeave) {
        if (Card* card = FindCard(name))
            LeaveTable(*card);
    }
}

void TheatreMgr::EnterRoleCard(RoleCard& card)
{
    // The flags follow the positions the layout gives, also when an entry comes before the
    // stage's first frame.
    if (roleCardPoseOwns.size() != roleCardPoses.size())
        roleCardPoseOwns.resize(roleCardPoses.size(), false);

    int position = -1;
    if (auto held = roleCardPosIndices.find(&card); held != roleCardPosIndices.end()) {
        // A card that enters again while on the table keeps the one position it holds.
        position = held->second;
    } else {
        position = GetEmptyRolePos();
        if (position < 0 && !roleCardPoses.empty()) {
            position = int(roleCardPoses.size()) - 1;
            GetLog().Error("Action(): " + ActingLine() + " brings the role card " + Quoted(card.name) + " onto a table whose " +
                           std::to_string(roleCardPoses.size()) + " role positions are all taken; it shares the last one");
        }
    }
    if (position < 0 || roleCardPoses[size_t(position)] == nullptr) {
        GetLog().Error("Action(): " + ActingLine() + " brings the role card " + Quoted(card.name) +
                       " onto a table without role positions; it stays where it came in");
        return;
    }
    MoveAcrossTable(card, *roleCardPoses[size_t(position)]);
    roleCardPosIndices[&card] = position;
    roleCardPoseOwns[size_t(position)] = true;
}

void TheatreMgr::EnterPlaceCard(PlaceCard& card)
{
    // A place card takes the index of its own place in the list, fixed when it enters: after a
    // place card has left, the next one may come to stand where another still stands.
    int position = int(tablePlaceCards.size()) - 1;
    if (position >= int(placeCardPoses.size()) && !placeCardPoses.empty()) {
        GetLog().Error("Action(): " + ActingLine() + " brings the place card " + Quoted(card.name) + " onto a table with " +
                       std::to_string(placeCardPoses.size()) + " place positions; it shares the last one");
        position = int(placeCardPoses.size()) - 1;
    }
    if (position < 0 || position >= int(placeCardPoses.size()) || placeCardPoses[size_t(position)] == nullptr) {
        GetLog().Error("Action(): " + ActingLine() + " brings the place card " + Quoted(card.name) +
                       " onto a table without place positions; it stays where it came in");
        return;
    }
    MoveAcrossTable(card, *placeCardPoses[size_t(position)]);
}

void TheatreMgr::LeaveTable(Card& card)
{
    if (leaveCardPos != nullptr)
        MoveAcrossTable(card, *leaveCardPos);
    // Gone when it arrives; off its list at once, so its position is free for the next card.
    card.Object().DestroyAfter(actionTime);
    if (auto* role = dynamic_cast<RoleCard*>(&card)) {
        std::erase(tableRoleCards, role);
        FreeRolePosition(*role);
    } else if (auto* place = dynamic_cast<PlaceCard*>(&card)) {
        std::erase(tablePlaceCards, place);
    }
}

void TheatreMgr::MoveAcrossTable(Card& card, const rt::ScreenObject& marker)
{
    // Across only: the table's markers stand at the cards' resting height, and a card pressed on
    // its way rises and stays raised while it goes on moving, until the panel closes.
    GetScene().Tweens().MoveWorldXZ(card.Object(), marker.WorldPosition(), actionTime, rt::Ease::InOutSine);
}

void TheatreMgr::FreeRolePosition(const RoleCard& card)
{
    auto held = roleCardPosIndices.find(&card);
    if (held == roleCardPosIndices.end())
        return;
    const int position = held->second;
    roleCardPosIndices.erase(held);
    if (position < 0 || size_t(position) >= roleCardPoseOwns.size())
        return;
    // On a table that was overfull two cards share the last position; it stays taken while one
    // of them is still there.
    roleCardPoseOwns[size_t(position)] =
        std::any_of(roleCardPosIndices.begin(), roleCardPosIndices.end(), [&](const auto& entry) { return entry.second == position; });
}

void TheatreMgr::ForgetDestroyedCards()
{
    std::erase_if(tablePlaceCards, [](const rt::ObjectRef<PlaceCard>& card) { return !card; });
    if (std::erase_if(tableRoleCards, [](const rt::ObjectRef<RoleCard>& card) { return !card; }) == 0)
        return;
    std::erase_if(roleCardPosIndices, [this](const auto& held) {
        return std::none_of(tableRoleCards.begin(), tableRoleCards.end(), [&](const rt::ObjectRef<RoleCard>& card) { return card == held.first; });
    });
    std::fill(roleCardPoseOwns.begin(), roleCardPoseOwns.end(), false);
    for (const auto& [card, position] : roleCardPosIndices)
        if (position >= 0 && size_t(position) < roleCardPoseOwns.size())
            roleCardPoseOwns[size_t(position)] = true;
}

void TheatreMgr::TogetherAction(const std::string& para)
{
    std::vector<std::string_view> fields = SplitFields(para, kGroupSeparator);
    if (fields[0] != kTogetherEnter && fields[0] != kTogetherLeave)
        return;
    int count = 0;
    if (fields.size() < 2 || !ReadDecimal(fields[1], count) || count < 0) {
        GetLog().Error("TogetherAction(): " + ActingLine() + " asks for a group action " + Quoted(para) +
                       " without a count of lines; no line is acted on");
        return;
    }
    Recorder* record = DataPool::I->CurrentRecord();
    if (record == nullptr)
        return;
    const int following = int(CurrentLines().size()) - 1 - record->dialogueIndex;
    if (count > following) {
        GetLog().Error("TogetherAction(): " + ActingLine() + " acts on " + std::to_string(count) + " lines, but " +
                       std::to_string(std::max(following, 0)) + " follow it in the story; it acts on those");
        count = std::max(following, 0);
    }
    const int shownLineIndex = actingLineIndex;
    for (int step = 0; step < count; ++step) {
        ++record->dialogueIndex;
        actingLineIndex = record->dialogueIndex;
        const Story& line = CurrentLines()[size_t(record->dialogueIndex)];
        Action(line.name, line.action);
    }
    actingLineIndex = shownLineIndex;
}

Card* TheatreMgr::FindCard(const std::string& name) const
{
    switch (CardKind(name)) {
    case kRoleCardKind:
        return FindRoleCard(name);
    case kPlaceCardKind:
        return FindPlaceCard(name);
    default:
        return nullptr;
    }
}

RoleCard* TheatreMgr::FindRoleCard(const std::string& name) const
{
    return FirstNamed(tableRoleCards, name);
}

PlaceCard* TheatreMgr::FindPlaceCard(const std::string& name) const
{
    return FirstNamed(tablePlaceCards, name);
}

bool TheatreMgr::IsExistTableCard(const std::string& name) const
{
    GetLog().Info("IsExistTableCard() name:" + name);
    return FirstNamed(tableRoleCards, name) != nullptr || FirstNamed(tablePlaceCards, name) != nullptr;
}

template <typename CardType, typename Entry>
CardType* TheatreMgr::MakeCard(const rt::ScreenObject& cardTemplate, const Entry& entry)
{
    rt::ScreenObject& copy = GetScene().Copy(cardTemplate, *worldCanvas);
    auto* card = copy.Get<CardType>();
    if (card == nullptr) {
        GetLog().Error("GenerateCard(): the card template " + Quoted(cardTemplate.Name()) + " makes no card of its kind");
        copy.Destroy();
        return nullptr;
    }
    if (beginCardPos != nullptr)
        copy.SetWorldPosition(beginCardPos->WorldPosition());
    card->name = entry.name;
    card->info = entry.info;
    card->SetIcon(entry.icon);
    card->RefreshNameLabel();
    return card;
}

Card* TheatreMgr::GenerateCard(const std::string& name)
{
    GetLog().Info("GenerateCard() name: " + name);
    const int kind = CardKind(name);
    if (kind != kRoleCardKind && kind != kPlaceCardKind)
        return nullptr;
    rt::ScreenObject* cardTemplate = kind == kRoleCardKind ? roleCardTemplate : placeCardTemplate;
    if (cardTemplate == nullptr || worldCanvas == nullptr) {
        GetLog().Error("GenerateCard(): the table has no card template or no place for cards, so " + Quoted(name) +
                       " gets no card");
        return nullptr;
    }

    if (kind == kRoleCardKind) {
        const auto& roles = DataPool::I->RoleCards;
        auto entry = std::find_if(roles.begin(), roles.end(), [&](const RoleData& role) { return role.name == name; });
        if (entry == roles.end())
            return nullptr;
        auto* card = MakeCard<RoleCard>(*cardTemplate, *entry);
        if (card == nullptr)
            return nullptr;
        card->roleDataIndex = int(entry - roles.begin());
        GetLog().Info("GenerateCard() card.name: " + card->name);
        tableRoleCards.push_back(card);
        return card;
    }

    const auto& places = DataPool::I->PlaceCards;
    auto entry = std::find_if(places.begin(), places.end(), [&](const PlaceData& place) { return place.name == name; });
    if (entry == places.end())
        return nullptr;
    auto* card = MakeCard<PlaceCard>(*cardTemplate, *entry);
    if (card == nullptr)
        return nullptr;
    card->placeDataIndex = int(entry - places.begin());
    tablePlaceCards.push_back(card);
    return card;
}

int TheatreMgr::GetEmptyRolePos() const
{
    auto free = std::find(roleCardPoseOwns.begin(), roleCardPoseOwns.end(), false);
    return free != roleCardPoseOwns.end() ? int(free - roleCardPoseOwns.begin()) : -1;
}

rt::Routine TheatreMgr::Action_Delay()
{
    co_await rt::WaitSeconds{actionTime};
    isActioned = true;
}

void TheatreMgr::RoleCardDialogueAni(RoleCard* roleCard, const std::string& action)
{
    if (!action.empty() || roleCard == nullptr)
        return;
    roleCard->RestoreHeight();
    GetScene().Tweens().PunchWorldPosition(roleCard->Object(), kJoltPunch, kJoltDuration, kJoltVibrato, kJoltElasticity);
}

std::vector<Card*> TheatreMgr::GetAllCards() const
{
    std::vector<Card*> cards;
    for (const rt::ObjectRef<RoleCard>& card : tableRoleCards)
        if (card)
            cards.push_back(card.Get());
    for (const rt::ObjectRef<PlaceCard>& card : tablePlaceCards)
        if (card)
            cards.push_back(card.Get());
    return cards;
}

void TheatreMgr::ClearTableCards()
{
    std::fill(roleCardPoseOwns.begin(), roleCardPoseOwns.end(), false);
    roleCardPosIndices.clear();
    for (const rt::ObjectRef<RoleCard>& card : tableRoleCards)
        if (card)
            card->Object().Destroy();
    tableRoleCards.clear();
    for (const rt::ObjectRef<PlaceCard>& card : tablePlaceCards)
        if (card)
            card->Object().Destroy();
    tablePlaceCards.clear();
}


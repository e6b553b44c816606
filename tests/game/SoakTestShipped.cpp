// The soak: the whole play screen over the shipped content, as `storyplayer --headless` builds it,
// played for a long stretch of simulated time by a seeded random player (clicks anywhere, the
// wheel, card presses, every button on screen: the history, the settings, story and chapter
// selection; the O key and Escape), with the promises the game makes checked after every frame.
//
//     STORYPLAYER_SOAK_SEED=7 STORYPLAYER_SOAK_SECONDS=3600 ./build/sanitize/bin/game_tests --gtest_filter='Soak*'
//
// Without the variables it plays a short, fixed soak. A failure names the seed and the frame, and
// the same seed and duration play the same frames again.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/DataPool.h"
#include "game/Model/Card.h"
#include "game/Model/PlaceCard.h"
#include "game/Model/RoleCard.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/Camera.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Picture.h"
#include "tests/game/support/World.h"

namespace {

using game_test::kFrame;
using game_test::SaveFolder;
using game_test::World;

// Two simulated minutes: the title, the menus and the first lines of a story, in about twenty
// seconds under the sanitizers (the history screen is the dearest frame).
constexpr double kDefaultSoakSeconds = 120;
constexpr uint64_t kDefaultSoakSeed = 1;

// A tween made during a frame first moves in the next one (runtime/Tween.h): a card pressed in
// frame N is still at rest when frame N ends, and one lowered in frame N still stands up. The
// card panel and the cards' heights may therefore disagree for one frame, never for two.
constexpr int kTweenLagFrames = 1;
// How far above its resting height a card counts as raised.
constexpr float kHeightTolerance = 0.001f;
// The speaking jolt swings a card forwards along z by up to this much.
constexpr float kJoltReach = 0.31f;
// How many of the player's last moves a broken promise's message lists.
constexpr size_t kRememberedMoves = 8;

// --- The soak's settings, from the environment

struct SoakSettings {
    uint64_t seed = kDefaultSoakSeed;
    double seconds = kDefaultSoakSeconds;
};

// A variable that holds a whole number, or the message that says what is wrong with it.
template <typename Number>
std::optional<Number> NumberFromEnvironment(const char* variable, Number fallback, std::string& problem)
{
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0')
        return fallback;
    std::string_view value(text);
    Number number{};
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || value.front() == '-') {
        problem = std::string(variable) + " wants a whole number, 0 or more, not \"" + std::string(value) + "\"";
        return std::nullopt;
    }
    return number;
}

std::optional<SoakSettings> SettingsFromEnvironment(std::string& problem)
{
    auto seed = NumberFromEnvironment<uint64_t>("STORYPLAYER_SOAK_SEED", kDefaultSoakSeed, problem);
    auto seconds = NumberFromEnvironment<uint64_t>("STORYPLAYER_SOAK_SECONDS", uint64_t(kDefaultSoakSeconds), problem);
    if (!seed || !seconds)
        return std::nullopt;
    return SoakSettings{*seed, double(*seconds)};
}

// --- What the screen manager allows to be shown at once

enum ScreenBit : unsigned {
    kDialogue = 1u << 0,
    kTitle = 1u << 1,
    kSelection = 1u << 2,
    kSettings = 1u << 3,
    kHistory = 1u << 4,
    kCardPanel = 1u << 5,
    kBlack = 1u << 6,
};

struct ScreenState {
    unsigned screens;
    const char* name;
};

// The states of the play screen's flow, each with the screens it shows. The black screen of a
// transition comes up over the screens the transition starts from and stays up while it switches
// them behind it.
const std::vector<ScreenState> kScreenStates{
    {kTitle, "title"},
    {kTitle | kSelection, "story selection"},
    {kTitle | kSettings, "settings over the title"},
    {kTitle | kBlack, "begin transition from the title, or end transition after the switch"},
    {kTitle | kSelection | kBlack, "begin transition from the story selection"},
    {kDialogue | kBlack, "begin transition after the switch, continue or end transition"},
    {kDialogue, "dialogue"},
    {kDialogue | kCardPanel, "dialogue with a card's description"},
    {kDialogue | kHistory, "history"},
    {kDialogue | kHistory | kSettings, "settings over the history"},
};

std::string DescribeScreens(unsigned screens)
{
    static const std::vector<std::pair<unsigned, const char*>> names{
        {kDialogue, "MainUI"},        {kTitle, "BeginPanel"},           {kSelection, "StoryPanel"},
        {kSettings, "SettingPanel"},  {kHistory, "StoryBacktrackPanel"}, {kCardPanel, "CardInfoPanel"},
        {kBlack, "BlackScreenPanel"},
    };
    std::string text;
    for (const auto& [bit, name] : names)
        if (screens & bit)
            text += (text.empty() ? "" : ", ") + std::string(name);
    return "{" + text + "}";
}

// --- The player and the watch it keeps

class Soak {
public:
    explicit Soak(SoakSettings settings)
        : m_settings(settings), m_random(settings.seed), m_world({.store = nullptr, .saveFile = m_save.saveFile, .shippedContent = true})
    {
        m_world.LoadPlayScreen();
        m_camera = rt::Camera::Main(*m_world.scene);
    }

    // Plays until the simulated time is up or a promise is broken; the broken promise, if any.
    std::optional<std::string> Run()
    {
        StepFrame();   // start-up: the tables are read and the title comes up
        while (!m_violation && Now() < m_settings.seconds)
            PlayOneMove();
        return m_violation;
    }

    std::string Summary() const
    {
        std::ostringstream text;
        text << "soak: seed " << m_settings.seed << ", " << m_frame << " frames (" << Now() << " s simulated): " << m_linesShown
             << " lines shown, " << m_cardsEntered << " cards entered, " << m_cardPresses << " card presses, "
             << m_transitions << " transitions (" << m_storyEnds << " at a story's end), " << m_historyOpenings
             << " history openings, " << m_sharedPlacePositions << " place positions shared by the fixed-index rule; time spent:";
        for (const auto& [state, frames] : m_framesInState)
            text << "\n  " << state << ": " << double(frames) * kFrame << " s";
        return text.str();
    }

private:
    double Now() const { return m_world.scene->GetTime().time; }
    rt::Input& Input() const { return m_world.scene->GetInput(); }
    int Roll(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_random); }

    // --- Moves

    void PlayOneMove()
    {
        // A player in a story mostly reads on: enough of them reach a story's end to go through
        // the transitions between stories.
        const bool reading = ShownScreens() == kDialogue;
        const int roll = Roll(100);
        if (roll < 35 || (reading && Roll(100) < 40))
            ClickAt(CentreOf(MainUI::I->dialogueBackground != nullptr ? &MainUI::I->dialogueBackground->Object() : nullptr),
                    "click on the dialogue box");
        else if (roll < 45)
            ClickAt(rt::Vec2{Uniform(0, 1920), Uniform(0, 1080)});
        else if (roll < 65)
            ClickAButton();
        else if (roll < 75)
            PressACard();
        else if (roll < 78)
            TurnWheel(1);
        else if (roll < 80)
            TurnWheel(-1);
        else if (roll < 82)
            PressKey(rt::Key::O);
        else if (roll < 85)
            PressKey(rt::Key::Escape);
        // Otherwise the player only waits.
        Wait();
    }

    void Wait()
    {
        // Mostly a moment, sometimes long enough for auto-play to carry the story on.
        int frames = Roll(20) == 0 ? 300 + Roll(900) : Roll(180);
        for (int frame = 0; frame < frames && !m_violation; ++frame)
            StepFrame();
    }

    void ClickAt(std::optional<rt::Vec2> position, const std::string& what = "click")
    {
        if (!position)
            return;
        Remember(what + " at (" + std::to_string(int(position->x)) + ", " + std::to_string(int(position->y)) + ")");
        Input().SetPointerPosition(*position);
        Input().PressPointer(rt::PointerButton::Left);
        StepFrame();
        Input().ReleasePointer(rt::PointerButton::Left);
        StepFrame();
    }

    static std::optional<rt::Vec2> CentreOf(const rt::ScreenObject* object)
    {
        if (object == nullptr || !object->IsShownInHierarchy())
            return std::nullopt;
        return World::Centre(*object);
    }

    // Any button the player can reach: shown, and the topmost object where it stands. Covered
    // ones are left to the clicks anywhere.
    void ClickAButton()
    {
        std::vector<const rt::Button*> reachable;
        for (const rt::Button* button : m_world.scene->FindAll<rt::Button>()) {
            const rt::ScreenObject* hit = rt::HitTest(*m_world.scene, World::Centre(button->Object()));
            if (hit != nullptr && (hit == &button->Object() || hit->IsDescendantOf(button->Object())))
                reachable.push_back(button);
        }
        if (reachable.empty())
            return;
        const rt::Button& button = *reachable[size_t(Roll(int(reachable.size())))];
        ClickAt(World::Centre(button.Object()), "click on the button " + button.Object().Name());
    }

    // Any card the camera sees, those on their way out included.
    void PressACard()
    {
        std::vector<Card*> cards = m_world.scene->FindAll<Card>();
        if (cards.empty() || m_camera == nullptr)
            return;
        ++m_cardPresses;
        const Card& card = *cards[size_t(Roll(int(cards.size())))];
        rt::Vec3 screen = m_camera->WorldToScreenPoint(card.Object().WorldPosition());
        ClickAt(rt::Vec2{screen.x, screen.y}, "press on the card " + card.name);
    }

    void TurnWheel(float direction)
    {
        // Now and then outside the window, where the wheel must do nothing.
        Input().SetPointerPosition({Uniform(-100, 2020), Uniform(-100, 1180)});
        Input().TurnWheel(direction * Uniform(0.1f, 3));
        Remember(std::string("wheel ") + (direction > 0 ? "forward" : "backward"));
        StepFrame();
    }

    void PressKey(rt::Key key)
    {
        Remember(key == rt::Key::O ? "the O key" : "Escape");
        Input().PressKey(key);
        StepFrame();
        Input().ReleaseKey(key);
        StepFrame();
    }

    // --- One frame and the watch after it

    void StepFrame()
    {
        m_world.scene->Step(kFrame);
        ++m_frame;
        ReadLog();
        if (!m_violation)
            CheckPromises();
    }

    // The last moves, for the message of a broken promise.
    void Remember(const std::string& move)
    {
        m_recentMoves.push_back("frame " + std::to_string(m_frame + 1) + ": " + move);
        if (m_recentMoves.size() > kRememberedMoves)
            m_recentMoves.erase(m_recentMoves.begin());
    }

    std::string DescribeCards() const
    {
        std::ostringstream text;
        const std::vector<Card*> onTable = TheatreMgr::I->GetAllCards();
        for (const Card* card : m_world.scene->FindAll<Card>()) {
            rt::Vec3 at = card->Object().WorldPosition();
            bool listed = std::find(onTable.begin(), onTable.end(), card) != onTable.end();
            text << "\n  " << card->name << (listed ? " on the table" : " leaving") << " at (" << at.x << ", " << at.y << ", " << at.z << ")";
        }
        return text.str();
    }

    void Violate(const std::string& promise)
    {
        if (m_violation)
            return;
        std::ostringstream text;
        text << "seed " << m_settings.seed << ", frame " << m_frame << " (" << Now() << " s simulated): " << promise
             << "\nscreens: " << DescribeScreens(ShownScreens()) << "\ncards:" << DescribeCards() << "\nthe last moves:";
        for (const std::string& move : m_recentMoves)
            text << "\n  " << move;
        text << "\nreplay: STORYPLAYER_SOAK_SEED=" << m_settings.seed
             << " STORYPLAYER_SOAK_SECONDS=" << uint64_t(std::ceil(Now())) << " game_tests --gtest_filter='Soak*'";
        m_violation = text.str();
    }

    // The log says what the stage did this frame: the entries and exits of the cards, in order.
    void ReadLog()
    {
        for (const rt::LogLine& line : m_world.capture->Lines()) {
            const std::string& text = line.text;
            if (line.level == rt::LogLevel::Error)
                Violate("an error line in the log: " + text);
            else if (text.starts_with("剧情序号"))
                ++m_linesShown;
            else if (text.starts_with("Action() name:"))
                m_actingName = text.substr(std::string_view("Action() name:").size());
            else if (text == "Action() action:进入")
                OnEntry(m_actingName);
            else if (text == "Action() action:离开")
                std::erase(m_placeList, m_actingName);
        }
        m_world.capture->Clear();
    }

    void OnEntry(const std::string& name)
    {
        ++m_cardsEntered;
        m_lastEntryTime = Now();
        m_entryTimes[name] = Now();
        if (DataPool::I->IsPlaceCard(name)) {
            // A place card takes the index of its own place in the list when it enters, and keeps
            // it when others leave.
            if (std::find(m_placeList.begin(), m_placeList.end(), name) == m_placeList.end())
                m_placeList.push_back(name);
            m_placeIndex[name] = int(m_placeList.size()) - 1;
        }
    }

    void CheckPromises()
    {
        CheckScreenState();
        CheckRolePositions();
        CheckPlacePositions();
        CheckGate();
        CheckRaisedCards();
        CheckPointer();
    }

    unsigned ShownScreens() const
    {
        const UIManager& screens = *UIManager::I;
        unsigned shown = 0;
        auto add = [&shown](const rt::ScreenObject* screen, unsigned bit) {
            if (screen != nullptr && screen->IsShownSelf())
                shown |= bit;
        };
        add(screens.MainUI, kDialogue);
        add(screens.BeginPanel, kTitle);
        add(screens.StoryPanel, kSelection);
        add(screens.SettingPanel, kSettings);
        add(screens.StoryBacktrackPanel, kHistory);
        add(screens.CardInfoPanel, kCardPanel);
        add(screens.BlackScreenPanel, kBlack);
        return shown;
    }

    void CheckScreenState()
    {
        const unsigned shown = ShownScreens();
        auto state = std::find_if(kScreenStates.begin(), kScreenStates.end(), [shown](const ScreenState& known) { return known.screens == shown; });
        if (state != kScreenStates.end())
            ++m_framesInState[state->name];
        else
            Violate("the screens " + DescribeScreens(shown) + " are shown together, which is no state of the screen manager");
        const bool black = (shown & kBlack) != 0;
        if (black && !m_wasBlack) {
            ++m_transitions;
            if (shown & kDialogue)
                ++m_storyEnds;
        }
        m_wasBlack = black;
        const bool history = (shown & kHistory) != 0;
        if (history && !m_wasHistory)
            ++m_historyOpenings;
        m_wasHistory = history;
    }

    bool EntryUnderWay(const std::string& name) const
    {
        auto entered = m_entryTimes.find(name);
        return entered != m_entryTimes.end() && Now() - entered->second < TheatreMgr::I->ActionTime() + 1.5 * kFrame;
    }

    void CheckStandsOn(const Card& card, const rt::ScreenObject& marker, const std::string& what)
    {
        if (EntryUnderWay(card.name))
            return;
        rt::Vec3 at = card.Object().WorldPosition();
        rt::Vec3 wanted = marker.WorldPosition();
        if (std::abs(at.x - wanted.x) > kHeightTolerance || std::abs(at.z - wanted.z) > kJoltReach) {
            std::ostringstream text;
            text << "the card " << card.name << " stands at (" << at.x << ", " << at.z << ") after its entry, not on " << what << " at ("
                 << wanted.x << ", " << wanted.z << ")";
            Violate(text.str());
        }
    }

    // Every role card on the table holds one role position, and no position is held twice.
    void CheckRolePositions()
    {
        const TheatreMgr& stage = *TheatreMgr::I;
        std::set<int> held;
        for (const rt::ObjectRef<RoleCard>& onTable : stage.tableRoleCards) {
            const RoleCard* card = onTable.Get();
            if (card == nullptr) {
                Violate("a role card on the table was destroyed without leaving it");
                return;
            }
            auto position = stage.roleCardPosIndices.find(card);
            if (position == stage.roleCardPosIndices.end()) {
                Violate("the role card " + card->name + " is on the table without a role position");
                return;
            }
            if (!held.insert(position->second).second)
                Violate("role position " + std::to_string(position->second) + " is held by two cards, " + card->name + " among them");
            if (position->second < 0 || size_t(position->second) >= stage.roleCardPoses.size()) {
                Violate("the role card " + card->name + " holds role position " + std::to_string(position->second) + ", which the table has not");
                return;
            }
            CheckStandsOn(*card, *stage.roleCardPoses[size_t(position->second)], "role position " + std::to_string(position->second));
        }
        if (stage.roleCardPosIndices.size() != stage.tableRoleCards.size())
            Violate(std::to_string(stage.roleCardPosIndices.size()) + " role positions are recorded for " +
                    std::to_string(stage.tableRoleCards.size()) + " role cards on the table");
        for (size_t position = 0; position < stage.roleCardPoseOwns.size(); ++position)
            if (stage.roleCardPoseOwns[position] != held.contains(int(position)))
                Violate("role position " + std::to_string(position) + " is marked " + (stage.roleCardPoseOwns[position] ? "taken" : "free") +
                        " but " + (held.contains(int(position)) ? "a card holds it" : "no card holds it"));
    }

    // Every place card on the table stands on the place position of the index it took when it
    // entered. Two may share one: the index is the count of place cards on the table at the
    // entry, and it is not recomputed when one of them leaves.
    void CheckPlacePositions()
    {
        const TheatreMgr& stage = *TheatreMgr::I;
        if (stage.tablePlaceCards.empty())
            m_placeList.clear();
        std::vector<std::string> onTable;
        std::map<int, int> holders;
        for (const rt::ObjectRef<PlaceCard>& placed : stage.tablePlaceCards) {
            const PlaceCard* card = placed.Get();
            if (card == nullptr) {
                Violate("a place card on the table was destroyed without leaving it");
                return;
            }
            onTable.push_back(card->name);
            auto index = m_placeIndex.find(card->name);
            if (index == m_placeIndex.end()) {
                Violate("the place card " + card->name + " is on the table without having entered");
                return;
            }
            if (index->second < 0 || size_t(index->second) >= stage.placeCardPoses.size()) {
                Violate("the place card " + card->name + " took place position " + std::to_string(index->second) + ", which the table has not");
                return;
            }
            ++holders[index->second];
            CheckStandsOn(*card, *stage.placeCardPoses[size_t(index->second)], "place position " + std::to_string(index->second));
        }
        if (onTable != m_placeList)
            Violate("the place cards on the table are not those that entered and did not leave, in the order they entered");
        const bool shared = std::any_of(holders.begin(), holders.end(), [](const auto& entry) { return entry.second > 1; });
        if (shared && !m_wasShared)
            ++m_sharedPlacePositions;
        m_wasShared = shared;
    }

    // The entry gate closes only for an entry and opens again actionTime after it.
    void CheckGate()
    {
        const TheatreMgr& stage = *TheatreMgr::I;
        if (stage.isActioned)
            return;
        if (!m_lastEntryTime) {
            Violate("the entry gate is closed, and no card has entered");
            return;
        }
        const double closedFor = Now() - *m_lastEntryTime;
        if (closedFor > stage.ActionTime() + 1.5 * kFrame)
            Violate("the entry gate is still closed " + std::to_string(closedFor) + " s after the last entry");
    }

    // At most one card stands raised, and the card panel is open exactly while one does. A card is
    // raised while it stands above its resting height and is not on its way down.
    void CheckRaisedCards()
    {
        std::map<const Card*, float> heights;
        std::vector<std::string> raised;
        for (const Card* card : m_world.scene->FindAll<Card>()) {
            const float y = card->Object().WorldPosition().y;
            heights[card] = y;
            auto before = m_heights.find(card);
            const bool sinking = before != m_heights.end() && y < before->second - kHeightTolerance / 10;
            if (y > card->DefaultY() + kHeightTolerance && !sinking)
                raised.push_back(card->name);
        }
        m_heights = std::move(heights);

        const bool panelOpen = UIManager::I->IsOpenedCardInfoPanel();
        std::string problem;
        if (raised.size() > 1)
            problem = std::to_string(raised.size()) + " cards stand raised at once (" + raised[0] + ", " + raised[1] + ")";
        else if (panelOpen && raised.empty())
            problem = "the card panel is open and no card is raised";
        else if (!panelOpen && raised.size() == 1)
            problem = "the card " + raised[0] + " stands raised and the card panel is closed";
        m_raisedMismatchFrames = problem.empty() ? 0 : m_raisedMismatchFrames + 1;
        if (m_raisedMismatchFrames > kTweenLagFrames)
            Violate(problem + " (for " + std::to_string(m_raisedMismatchFrames) + " frames)");
    }

    // The pointer follows the click gate: it is never seen while a click would be refused, and on
    // the dialogue screen with no transition running it is seen whenever a click would be taken.
    void CheckPointer()
    {
        const MainUI& screen = *MainUI::I;
        const UIManager& screens = *UIManager::I;
        if (screen.pointer == nullptr || screens.MainUI == nullptr || !screens.MainUI->IsShownInHierarchy())
            return;
        const bool seen = screen.pointer->Object().IsShownInHierarchy();
        const bool released = screen.IsReleaseClickDialogueLimit();
        const bool actioned = TheatreMgr::I->isActioned;
        const bool black = screens.BlackScreenPanel != nullptr && screens.BlackScreenPanel->IsShownSelf();
        if (released && !actioned)
            Violate("the click is released while a card is still entering");
        else if (seen && !released)
            Violate("the pointer is shown while the click is not released");
        else if (!black && screen.dialogueBackground != nullptr && screen.dialogueBackground->Object().IsShownInHierarchy() && released &&
                 !seen)
            Violate("a click would be taken and the pointer is hidden");
    }

    SoakSettings m_settings;
    std::mt19937_64 m_random;
    SaveFolder m_save;
    World m_world;
    rt::Camera* m_camera = nullptr;
    uint64_t m_frame = 0;
    std::optional<std::string> m_violation;
    std::vector<std::string> m_recentMoves;

    // What the log told.
    std::string m_actingName;
    std::optional<double> m_lastEntryTime;
    std::map<std::string, double> m_entryTimes;
    std::vector<std::string> m_placeList;
    std::map<std::string, int> m_placeIndex;

    // What the last frame looked like.
    std::map<const Card*, float> m_heights;
    int m_raisedMismatchFrames = 0;
    bool m_wasBlack = false;
    bool m_wasHistory = false;
    bool m_wasShared = false;

    // For the summary.
    uint64_t m_linesShown = 0;
    uint64_t m_cardsEntered = 0;
    uint64_t m_cardPresses = 0;
    uint64_t m_transitions = 0;
    uint64_t m_storyEnds = 0;
    uint64_t m_historyOpenings = 0;
    uint64_t m_sharedPlacePositions = 0;
    std::map<std::string, uint64_t> m_framesInState;
};

TEST(Soak, KeepsEveryPromiseOfThePlayScreenUnderRandomPlay)
{
    std::string problem;
    std::optional<SoakSettings> settings = SettingsFromEnvironment(problem);
    ASSERT_TRUE(settings) << problem;
    Soak soak(*settings);
    std::optional<std::string> violation = soak.Run();
    std::cout << soak.Summary() << "\n";
    EXPECT_FALSE(violation) << *violation;
}

} // namespace

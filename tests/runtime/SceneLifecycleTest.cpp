#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace {

using rt::ScreenObject;

// Writes "<name>.<step>" into a shared journal for every step it gets.
class Recorder : public rt::Behaviour {
public:
    Recorder(std::vector<std::string>& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}

    std::function<void(Recorder&)> onCreate, onEnable, onStart, onFrame, onDisable, onDestroy;

protected:
    void CreationStep() override { Note("create", onCreate); }
    void EnableStep() override { Note("enable", onEnable); }
    void StartStep() override { Note("start", onStart); }
    void FrameStep() override { Note("frame", onFrame); }
    void DisableStep() override { Note("disable", onDisable); }
    void DestructionStep() override { Note("destroy", onDestroy); }

private:
    void Note(const char* step, const std::function<void(Recorder&)>& hook)
    {
        m_journal.push_back(m_name + "." + step);
        if (hook)
            hook(*this);
    }
    std::vector<std::string>& m_journal;
    std::string m_name;
};

class SceneLifecycle : public ::testing::Test {
protected:
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    std::vector<std::string> journal;   // outlives the scene, whose tear-down still writes to it
    rt::Scene scene{rt::Services{&log}};

    SceneLifecycle() { log.AddSink(capture); }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            scene.Step(1 / 60.f);
    }
    std::vector<std::string> TakeJournal()
    {
        auto taken = journal;
        journal.clear();
        return taken;
    }
};

using Journal = std::vector<std::string>;

TEST_F(SceneLifecycle, LoadRunsEveryCreationAndEnableStepBeforeAnyStartStep)
{
    scene.Load([&](ScreenObject& root) {
        auto& a = root.CreateChild("a");
        a.Add<Recorder>(journal, "a1");
        a.Add<Recorder>(journal, "a2");
        auto& b = a.CreateChild("b");
        b.Add<Recorder>(journal, "b");
        root.CreateChild("c").Add<Recorder>(journal, "c");
    });
    EXPECT_EQ(TakeJournal(), (Journal{"a1.create", "a1.enable", "a2.create", "a2.enable", "b.create", "b.enable", "c.create", "c.enable"}));

    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"a1.start", "a2.start", "b.start", "c.start", "a1.frame", "a2.frame", "b.frame", "c.frame"}));

    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"a1.frame", "a2.frame", "b.frame", "c.frame"}));
}

TEST_F(SceneLifecycle, ObjectHiddenAtLoadIsCreatedWhenFirstShownAndEnabledOnEveryShow)
{
    ScreenObject* panel = nullptr;
    scene.Load([&](ScreenObject& root) {
        panel = &root.CreateChild("panel");
        panel->Add<Recorder>(journal, "panel");
        panel->Hide();
    });
    Step(2);
    EXPECT_TRUE(TakeJournal().empty()) << "a hidden object gets no steps at all";

    panel->Show();
    EXPECT_EQ(TakeJournal(), (Journal{"panel.create", "panel.enable"}));
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"panel.start", "panel.frame"}));

    panel->Hide();
    EXPECT_EQ(TakeJournal(), (Journal{"panel.disable"}));
    Step();
    EXPECT_TRUE(TakeJournal().empty());

    panel->Show();
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"panel.enable", "panel.frame"})) << "created and started only once";
}

TEST_F(SceneLifecycle, ShowingAnAlreadyShownObjectRunsNoEnableStep)
{
    ScreenObject* panel = nullptr;
    scene.Load([&](ScreenObject& root) {
        panel = &root.CreateChild("panel");
        panel->Add<Recorder>(journal, "panel");
    });
    TakeJournal();
    panel->Show();
    panel->Hide();
    panel->Hide();
    EXPECT_EQ(TakeJournal(), (Journal{"panel.disable"}));
}

TEST_F(SceneLifecycle, HidingAParentStopsFrameStepsBelowItWithoutChangingTheirOwnFlags)
{
    ScreenObject *parent = nullptr, *child = nullptr;
    scene.Load([&](ScreenObject& root) {
        parent = &root.CreateChild("parent");
        child = &parent->CreateChild("child");
        child->Add<Recorder>(journal, "child");
    });
    Step();
    TakeJournal();

    parent->Hide();
    EXPECT_TRUE(child->IsShownSelf());
    EXPECT_FALSE(child->IsShownInHierarchy());
    EXPECT_EQ(TakeJournal(), (Journal{"child.disable"}));
    Step();
    EXPECT_TRUE(TakeJournal().empty());

    child->Hide();
    parent->Show();
    EXPECT_TRUE(TakeJournal().empty()) << "the child's own flag still hides it";
    child->Show();
    EXPECT_EQ(TakeJournal(), (Journal{"child.enable"}));
}

TEST_F(SceneLifecycle, ObjectMadeDuringAFrameIsCreatedAtOnceAndStartsBeforeItsFirstFrameStep)
{
    ScreenObject* root = nullptr;
    scene.Load([&](ScreenObject& r) {
        root = &r;
        auto& spawner = r.CreateChild("spawner").Add<Recorder>(journal, "spawner");
        spawner.onFrame = [&](Recorder& self) {
            self.onFrame = nullptr;
            root->CreateChild("made").Add<Recorder>(journal, "made");
        };
    });
    TakeJournal();
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"spawner.start", "spawner.frame", "made.create", "made.enable"}));
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"made.start", "spawner.frame", "made.frame"}));
}

TEST_F(SceneLifecycle, CopyOfATemplateIsBuiltAfreshAsTheLastChildAndCreatedAfterTheWholeCopyIsBuilt)
{
    ScreenObject *container = nullptr, *templateObject = nullptr;
    int builds = 0;
    scene.Load([&](ScreenObject& root) {
        container = &root.CreateChild("rows");
        container->CreateChild("existing");
        templateObject = &scene.CreateTemplate(root, "row", [&](ScreenObject& row) {
            ++builds;
            row.Add<Recorder>(journal, "row");
            row.CreateChild("label").Add<Recorder>(journal, "label");
        });
    });
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(templateObject->IsShownSelf()) << "a template is never drawn";
    EXPECT_TRUE(TakeJournal().empty()) << "a hidden template gets no steps";

    ScreenObject& copy = scene.Copy(*templateObject, *container);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(&container->Child(container->ChildCount() - 1), &copy);
    EXPECT_TRUE(copy.IsShownSelf());
    ASSERT_NE(copy.FindChild("label"), nullptr);
    EXPECT_NE(copy.FindChild("label"), templateObject->FindChild("label")) << "the copy has its own children";
    EXPECT_EQ(TakeJournal(), (Journal{"row.create", "row.enable", "label.create", "label.enable"}));
}

TEST_F(SceneLifecycle, CopyingAnObjectThatIsNoTemplateIsRefused)
{
    ScreenObject* plain = nullptr;
    scene.Load([&](ScreenObject& root) { plain = &root.CreateChild("plain"); });
    EXPECT_THROW(scene.Copy(*plain, scene.Root()), std::logic_error);
}

TEST_F(SceneLifecycle, DestroyTakesEffectAtTheEndOfTheFrame)
{
    ScreenObject* doomed = nullptr;
    scene.Load([&](ScreenObject& root) {
        doomed = &root.CreateChild("doomed");
        doomed->Add<Recorder>(journal, "doomed");
        auto& killer = root.CreateChild("killer").Add<Recorder>(journal, "killer");
        killer.onFrame = [&](Recorder& self) {
            self.onFrame = nullptr;
            doomed->Destroy();
            EXPECT_EQ(scene.Root().ChildCount(), 2u) << "still a child until the frame ends";
        };
    });
    auto ref = doomed->Ref();
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.Root().ChildCount(), 1u);
    auto steps = TakeJournal();
    EXPECT_EQ(std::vector<std::string>(steps.end() - 2, steps.end()), (Journal{"doomed.disable", "doomed.destroy"}));
}

TEST_F(SceneLifecycle, DestroyAfterADelayWaitsThatMuchGameTime)
{
    ScreenObject* card = nullptr;
    scene.Load([&](ScreenObject& root) { card = &root.CreateChild("card"); });
    auto ref = card->Ref();
    card->DestroyAfter(1.25f);
    Step(74);
    EXPECT_TRUE(ref);
    Step();
    EXPECT_FALSE(ref) << "gone at the end of frame 75 (75 x 1/60 s = 1.25 s)";
}

TEST_F(SceneLifecycle, DestroyNowOfAnObjectWhoseStepIsRunningIsDeferredWithAMessage)
{
    scene.Load([&](ScreenObject& root) {
        auto& self = root.CreateChild("self").Add<Recorder>(journal, "self");
        self.onFrame = [&](Recorder& recorder) {
            recorder.onFrame = nullptr;
            scene.DestroyNow(recorder.Object());
        };
    });
    auto ref = scene.Root().FindChild("self")->Ref();
    Step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(capture->ContainsPrefix("DestroyNow(): self is running a step or routine right now"));
}

TEST_F(SceneLifecycle, FindFirstSkipsHiddenAndDoomedObjects)
{
    ScreenObject *hidden = nullptr, *doomed = nullptr, *live = nullptr;
    scene.Load([&](ScreenObject& root) {
        hidden = &root.CreateChild("hidden");
        hidden->Add<Recorder>(journal, "hidden");
        hidden->Hide();
        doomed = &root.CreateChild("doomed");
        doomed->Add<Recorder>(journal, "doomed");
        live = &root.CreateChild("live");
        live->Add<Recorder>(journal, "live");
    });
    doomed->Destroy();
    EXPECT_EQ(&scene.FindFirst<Recorder>()->Object(), live);
    EXPECT_EQ(&scene.FindFirst<Recorder>(true)->Object(), hidden);
    EXPECT_EQ(scene.FindAll<Recorder>().size(), 1u);
}

TEST_F(SceneLifecycle, SceneTearDownTellsEveryBehaviourItIsGoing)
{
    {
        rt::Scene local{rt::Services{&log}};
        local.Load([&](ScreenObject& root) { root.CreateChild("a").Add<Recorder>(journal, "a"); });
        TakeJournal();
    }
    EXPECT_EQ(TakeJournal(), (Journal{"a.disable", "a.destroy"}));
}

TEST_F(SceneLifecycle, WorldPositionFollowsParentsAndCanBeSet)
{
    ScreenObject *parent = nullptr, *child = nullptr;
    scene.Load([&](ScreenObject& root) {
        parent = &root.CreateChild("parent");
        parent->SetLocalPosition({10, 0, 0});
        parent->SetLocalScale({2, 2, 2});
        child = &parent->CreateChild("child");
        child->SetLocalPosition({1, 1, 0});
    });
    EXPECT_EQ(child->WorldPosition(), (rt::Vec3{12, 2, 0}));
    child->SetWorldPosition({14, 0, 0});
    EXPECT_NEAR(child->LocalPosition().x, 2, 1e-5);
    EXPECT_NEAR(child->LocalPosition().y, 0, 1e-5);
}

TEST_F(SceneLifecycle, CornersOfARectangleComeBottomLeftTopLeftTopRightBottomRight)
{
    ScreenObject* card = nullptr;
    scene.Load([&](ScreenObject& root) {
        card = &root.CreateChild("card");
        card->SetRect({2, 4}, {0.5f, 0.5f});
        card->SetLocalPosition({10, 20, 0});
    });
    auto corners = card->WorldCorners();
    EXPECT_EQ(corners[0], (rt::Vec3{9, 18, 0}));
    EXPECT_EQ(corners[1], (rt::Vec3{9, 22, 0}));
    EXPECT_EQ(corners[2], (rt::Vec3{11, 22, 0}));
    EXPECT_EQ(corners[3], (rt::Vec3{11, 18, 0}));
}

} // namespace

namespace {

TEST_F(SceneLifecycle, ObjectAwaitingDestructionNeverStarts)
{
    ScreenObject* replaced = nullptr;
    scene.Load([&](ScreenObject& root) {
        replaced = &root.CreateChild("replaced");
        replaced->Add<Recorder>(journal, "replaced");
    });
    replaced->Destroy();
    TakeJournal();
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"replaced.disable", "replaced.destroy"}));
}

} // namespace

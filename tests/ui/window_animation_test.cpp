// The window animation: schema lookup, what is played and counted, completion, unmatched and
// duplicate parts, the default schema, and windows driven by it through the manager.
#include "engine/tween.h"
#include "framework/text_asset_source.h"
#include "ui/agile_db.h"
#include "ui/ui_window_animation.h"
#include "window_test_support.h"

namespace wintest {
namespace {

using lk::UIWindowAnimation;
using lk::UIWindowAnimationType;

// Declares a window class whose UI name is "UI" plus the class name, so WinReal becomes
// "UIWinReal". That name must match the one given to AddAnimTemplate in SetUp. Having a class for
// each template lets a case pick its schema row by window type.
#define WINANIM_WINDOW(Cls)                                                                   \
  class Cls : public RecWindow {                                                              \
   public:                                                                                    \
    std::string GetUIName() override { return "UI" #Cls; }                                    \
    UIWindowAnimation* WA() const { return gameObject()->GetComponent<UIWindowAnimation>(); } \
  };
WINANIM_WINDOW(WinReal)
WINANIM_WINDOW(WinShared1)
WINANIM_WINDOW(WinShared2)
WINANIM_WINDOW(WinSubsOnly)
WINANIM_WINDOW(WinNoHide)
WINANIM_WINDOW(WinLoopThenSub)
WINANIM_WINDOW(WinDefault)
WINANIM_WINDOW(WinDup)
WINANIM_WINDOW(WinNoSchema)
#undef WINANIM_WINDOW

class WindowAnimTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The tweens, the agile database and the set of playing agiles are shared by the process, so
    // leftovers from another case would change the counts and timings here.
    engine::TweenManager::Main().Reset();
    lk::AgileDBRuntime::ResetForTests();
    lk::UIAgileObject::m_playingAgiles.clear();
    UIWindowAnimation::RegisterComponent();
    // Tables without rows: only the alpha tweens below have any content.
    tables["TweenerPos"] = tables["TweenerScale"] = tables["TweenerRotate"] = tables["TweenerColor"] =
        R"({"values": []})";
    // These durations set the times used in the cases: 0.3 s for a root to show, 0.2 s to hide,
    // 0.5 s for a sub part. The pulse is the looping one and does not end by itself.
    tables["TweenerAlpha"] = R"({"values": [
      {"id": "fadein", "duration": 0.3, "from": 0, "to": 1},
      {"id": "fadeout", "duration": 0.2, "from": 1, "to": 0},
      {"id": "subfade", "duration": 0.5, "from": 0, "to": 1},
      {"id": "pulse", "duration": 1, "type": 1, "from": 0, "to": 1}]})";
    // An agile names its tweens by their id, and the schema rows below name agiles by "Name", not
    // by "Id".
    tables["Agile"] = R"({"values": [
      {"Name": "WinShow", "Id": "ws", "datas": [{"name": "fadein", "useAlpha": true}]},
      {"Name": "WinHide", "Id": "wh", "datas": [{"name": "fadeout", "useAlpha": true}]},
      {"Name": "SubShow", "Id": "ss", "datas": [{"name": "subfade", "useAlpha": true}]},
      {"Name": "Loop", "Id": "lp", "datas": [{"name": "pulse", "useAlpha": true}]}]})";
    // The rows differ in what can go wrong or be left out: a sub entry for an object no template
    // has ("ghost"), one for an inactive part ("off"), a Hide agile that isn't in the table, a row
    // with subs only, and a loop listed before a part that ends. "Shared" serves two window
    // classes.
    tables["WindowSchema"] = R"({"values": [
      {"objectId": "Real", "Show": "WinShow", "Hide": "WinHide", "Idle": "Loop",
       "ShowSubs": [{"objectId": "part", "agile": "SubShow"}, {"objectId": "off", "agile": "SubShow"}],
       "IdleSubs": [{"objectId": "part", "agile": "Loop"}]},
      {"objectId": "Shared", "Show": "WinShow",
       "ShowSubs": [{"objectId": "ghost", "agile": "SubShow"}, {"objectId": "part", "agile": "SubShow"}]},
      {"objectId": "SubsOnly", "ShowSubs": [{"objectId": "part", "agile": "SubShow"}]},
      {"objectId": "LoopThenSub", "ShowSubs": [{"objectId": "part2", "agile": "Loop"}, {"objectId": "part", "agile": "SubShow"}]},
      {"objectId": "NoHide", "Show": "WinShow", "Hide": "NotAnAgile", "HideSubs": [{"objectId": "off", "agile": "SubShow"}]},
      {"objectId": "20211130022507960UIStage", "Show": "WinShow", "Hide": "WinHide"}]})";
    // The source reads the fixture's map each time it is asked, so TearDown has to uninstall it
    // before the fixture is destroyed.
    lk::TextAssetSource::Install([this](std::string_view name) -> std::optional<lk::TextAsset> {
      auto it = tables.find(std::string(name));
      if (it == tables.end()) return std::nullopt;
      return lk::TextAsset{it->first, it->second};
    });
    // The load reads its rows through the source, so the tables must be filled and the source
    // installed by now.
    lk::AgileDB::Load();
    AddAnimTemplate("UIWinReal", "Real");
    AddAnimTemplate("UIWinShared1", "Shared");
    AddAnimTemplate("UIWinShared2", "Shared");
    AddAnimTemplate("UIWinSubsOnly", "SubsOnly");
    AddAnimTemplate("UIWinNoHide", "NoHide");
    AddAnimTemplate("UIWinLoopThenSub", "LoopThenSub");
    // "Other" has no row in the schema table, so this window animates only if the default
    // animation takes the place of its id.
    AddAnimTemplate("UIWinDefault", "Other", R"(, "UseDefaultAnimation": true)");
    // Gives the inactive child the id "part" too, so two children of one window share an id.
    AddAnimTemplate("UIWinDup", "Real", "", "part");
    AddAnimTemplate("UIWinNoSchema", "NoSuchSchema");
  }
  void TearDown() override {
    // Tweens stop first, then the objects they act on go, and the database is emptied after both.
    // DefaultAnimation is static and set by two of the cases, so it is cleared as well.
    engine::TweenManager::Main().Reset();
    engine::Scene::Main().Clear();
    lk::UIAgileObject::m_playingAgiles.clear();
    lk::AgileDBRuntime::ResetForTests();
    lk::TextAssetSource::Install(nullptr);
    UIWindowAnimation::DefaultAnimation.clear();
    WindowTest::TearDown();
  }
  // Root with the window animation and a canvas group for the fades; "Part" (active) and "Off" (inactive) agile objects
  // below.
  void AddAnimTemplate(const std::string& name, const std::string& id, const std::string& extra = "",
                       const std::string& offId = "off") {
    // The extra text is pasted into the JSON object as it stands, so it must begin with a comma.
    nlohmann::json anim =
        nlohmann::json::parse(R"({"type": "UIWindowAnimation", "layerType": 1, "id": ")" + id + "\"" + extra + "}");
    nlohmann::json j = {
        {"name", name},
        {"rect", nlohmann::json::object()},
        {"components", {anim, {{"type", "CanvasGroup"}}}},
        {"children",
         {{{"name", "Part"},
           {"rect", nlohmann::json::object()},
           {"components", {{{"type", "UIAgileObject"}, {"id", "part"}}, {{"type", "CanvasGroup"}}}}},
          {{"name", "Part2"},
           {"rect", nlohmann::json::object()},
           {"components", {{{"type", "UIAgileObject"}, {"id", "part2"}}, {{"type", "CanvasGroup"}}}}},
          {{"name", "Off"},
           {"active", false},
           {"rect", nlohmann::json::object()},
           {"components", {{{"type", "UIAgileObject"}, {"id", offId}}, {{"type", "CanvasGroup"}}}}}}},
    };
    AddTemplateJson(name, j);
  }
  // Moves the clock and the tweens together in steps of at most 1/60 s, the last one cut to what
  // is left, so 0.4 s adds up to 0.4 s. The limit of 1e-9 keeps rounding from adding one more tiny
  // step. Behaviours are not updated here.
  void Run(double seconds, double step = 1.0 / 60) {
    double left = seconds;
    while (left > 1e-9) {
      double dt = std::min(step, left);
      engine::Clock::Get().Advance(dt);
      engine::TweenManager::Main().Update(static_cast<float>(dt), static_cast<float>(dt));
      left -= dt;
    }
  }
  std::map<std::string, std::string> tables;
};

TEST_F(WindowAnimTest, BindingCollectsEveryAgilePartOnce) {
  WinReal* w = mgr->Get<WinReal>();
  UIWindowAnimation* wa = w->WA();
  EXPECT_EQ(wa->Agiles().size(), 4u);  // the root ("Real"), "part", "part2" and the inactive "off"
  EXPECT_TRUE(wa->Agiles().count("off"));
  EXPECT_EQ(w->transform()->parent(), ui->transform()->Find("PopUp"));
  wa->BindWindow();  // a second binding changes nothing
  EXPECT_EQ(wa->Agiles().size(), 4u);
}

TEST_F(WindowAnimTest, ShowWaitsForRootAndActivePartsAndIdleLoopsAtOnce) {
  WinReal* w = mgr->Pop<WinReal>();
  EXPECT_EQ(w->State, WState::Showing);
  EXPECT_EQ(w->WA()->PlayingCount(), 2);  // root and "part"; "off" is inactive
  // The root's 0.3 s and the part's 0.5 s run side by side: one is left at 0.4 s and none at 0.6
  // s.
  Run(0.4);
  EXPECT_EQ(w->State, WState::Showing);  // the root is done, "part" is not
  // Drops the hooks recorded so far, leaving those of the completion alone for the comparison
  // below.
  hooks.clear();
  Run(0.2);
  EXPECT_EQ(w->State, WState::Show);
  // The idle loops on the root and the part: nothing counted, idle completion inside the call.
  EXPECT_EQ(hooks, (std::vector<std::string>{"UIWinReal.OnIdleOver", "UIWinReal.OnShowOver"}));
  mgr->ClosePop();
  EXPECT_EQ(w->State, WState::Hiding);
}

TEST_F(WindowAnimTest, HideCompletesWhenItsRootAgileEnds) {
  WinReal* w = mgr->Pop<WinReal>();
  Run(0.6);
  ASSERT_EQ(w->State, WState::Show);
  // The root is looping its idle agile at this point, and the hide agile still takes over. It
  // lasts 0.2 s, so 0.1 s is too early and 0.25 s is past the end.
  mgr->ClosePop();
  Run(0.1);
  EXPECT_EQ(w->State, WState::Hiding);
  Run(0.15);
  EXPECT_EQ(w->State, WState::Hide);
}

TEST_F(WindowAnimTest, NothingToPlayCompletesInsideTheCall) {
  // Hide: the main agile is not in the database and the only sub part is inactive.
  WinNoHide* w = mgr->Pop<WinNoHide>();
  // Past the root's 0.3 s; this row has no show subs to wait for.
  Run(0.35);
  ASSERT_EQ(w->State, WState::Show);
  mgr->ClosePop();
  EXPECT_EQ(w->State, WState::Hide);
  int over = 0;
  w->WA()->OnWindowPlayOver.Add([&] { ++over; });
  // The row names no agile for either type, so each Play raises the play-over event once before it
  // returns.
  w->WA()->Play(UIWindowAnimationType::Click);
  w->WA()->Play(UIWindowAnimationType::Customer);
  EXPECT_EQ(over, 2);
}

TEST_F(WindowAnimTest, UnmatchedPartIsLoggedAndRemovedFromTheSharedRecord) {
  // "ghost" is the first show sub in the row and matches no object. Its entry is erased from the
  // record while the list is being played, which must not make the next entry, "part", be skipped.
  WinShared1* a = mgr->Pop<WinShared1>();
  EXPECT_EQ(CountLines(errors, "<UIWindowAnimation>"), 1);
  EXPECT_TRUE(HasLine(errors, "UIWinShared1(Clone) lose agile SubShow objectId:ghost"));
  const lk::UIWindowSchema* shared = lk::AgileDB::Instance()->GetWindowSchema("Shared");
  ASSERT_EQ(shared->ShowSubs.size(), 1u);
  EXPECT_EQ(shared->ShowSubs[0].objectId, "part");
  EXPECT_EQ(a->WA()->PlayingCount(), 2);  // the entry after the removed one was still played
  errors.clear();
  // The second window reads the same record, by now without "ghost", so nothing is reported again.
  mgr->Pop<WinShared2>();
  EXPECT_FALSE(HasLine(errors, "lose agile"));
}

TEST_F(WindowAnimTest, DuplicateAgileIdsFailTheCreation) {
  // Parts are collected by id, and here "part" is found on two children, one of them inactive.
  // Creation throws, and the half-made window must not stay registered with the manager.
  EXPECT_THROW(mgr->Get<WinDup>(), std::runtime_error);
  EXPECT_FALSE(mgr->HasLoad<WinDup>());
}

TEST_F(WindowAnimTest, SubAnimationsWithoutARootAgileComplete) {
  WinSubsOnly* w = mgr->Pop<WinSubsOnly>();
  // The row has no Show agile, so the sub part is all there is to count; its 0.5 s end lies
  // between the two checks below.
  EXPECT_EQ(w->WA()->PlayingCount(), 1);
  Run(0.4);
  EXPECT_EQ(w->State, WState::Showing);
  Run(0.2);
  EXPECT_EQ(w->State, WState::Show);
}

TEST_F(WindowAnimTest, ALoopingPartIsNeitherCountedNorReported) {
  WinLoopThenSub* w = mgr->Pop<WinLoopThenSub>();
  // The loop on "part2" is listed first and left out of the count; only the 0.5 s fade on "part"
  // is in it. Counting the loop would keep the window in Showing, since it doesn't end.
  EXPECT_EQ(w->WA()->PlayingCount(), 1);
  EXPECT_EQ(w->WA()->PlayedCount(), 0);
  Run(0.4);
  EXPECT_EQ(w->State, WState::Showing);
  Run(0.2);
  EXPECT_EQ(w->State, WState::Show);
}

TEST_F(WindowAnimTest, DefaultAnimationReplacesTheTemplateId) {
  // Set before the pop; by the time Pop returns, the component's id "Other" has been replaced by
  // this one.
  UIWindowAnimation::DefaultAnimation = "20211130022507960UIStage";
  WinDefault* w = mgr->Pop<WinDefault>();
  EXPECT_EQ(w->WA()->id, "20211130022507960UIStage");
  Run(0.35);
  EXPECT_EQ(w->State, WState::Show);
  mgr->ClosePop();
  Run(0.25);
  EXPECT_EQ(w->State, WState::Hide);
}

TEST_F(WindowAnimTest, MissingSchemaIsLoggedAndTheWindowShowsAndHidesWithoutAnimation) {
  // Left in Showing the window would never call its show-over hook, which is where windows such
  // as the login window bring up their buttons.
  WinNoSchema* w = mgr->Pop<WinNoSchema>();
  // No time has passed since the pop: with nothing to wait for, the show completes inside the
  // call.
  EXPECT_EQ(w->State, WState::Show);
  EXPECT_TRUE(HasLine(errors, "WindowSchema has no window schema NoSuchSchema for UIWinNoSchema"));
  mgr->ClosePop();
  Run(0.1);
  EXPECT_EQ(w->State, WState::Hide);
  // Named once, not at every show.
  const size_t lines = errors.size();
  mgr->Pop<WinNoSchema>();
  EXPECT_EQ(w->State, WState::Show);
  EXPECT_EQ(errors.size(), lines);
}

TEST_F(WindowAnimTest, HideDuringShowCountsTheStillRunningRoot) {
  WinDefault* w = nullptr;
  UIWindowAnimation::DefaultAnimation = "20211130022507960UIStage";
  w = mgr->Pop<WinDefault>();
  Run(0.1);
  mgr->ClosePop();  // the root is still playing its show agile: the hide agile is ignored
  EXPECT_EQ(w->State, WState::Hiding);
  // The show fade had 0.2 s left when the window was closed. The hide waits for that rest, and 0.1
  // + 0.25 = 0.35 s is past the fade's end at 0.3 s.
  Run(0.25);
  EXPECT_EQ(w->State, WState::Hide);
}

}  // namespace
}  // namespace wintest

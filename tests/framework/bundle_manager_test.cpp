// The bundle registry and asset index, atlases, refusals, the request budget and unloading, on
// bundles shipped in the built-in folder (no server involved).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "bundle_test_support.h"
#include "engine/bundle_test_util.h"
#include "engine/frame_notes.h"
#include "engine/image_decode.h"
#include "engine/prefab.h"
#include "engine/worker.h"
#include "framework/text_asset_source.h"
#include "tests/common/content_server.h"

using lk::BundleState;
using lk::IBundleRequestState;
using lktest::BundleTest;
using lktest::Hash;
using lktest::TextBundle;

namespace {

std::string AtlasBundle(const std::string& name, const std::vector<std::string>& atlases) {
  engine::BundleWriter w(name);
  for (const auto& a : atlases)
    w.AddAtlas(name + "/" + engine::ToLowerAscii(a) + ".atlas", a,
               R"({"sprites": [{"name": "Red_Dot", "rect": [0, 0, 1, 1]}, {"name": "Row", "rect": [0, 1, 2, 1]}]})",
               lktest::TinyPng());
  return w.Build();
}

class BundleManagerTest : public BundleTest {
 protected:
  // Loads a built-in bundle and pumps until it is in (or the request ended).
  bool Load(const std::string& name, bool atlas = true) {
    bool done = false;
    GBM::LoadBundle(name, atlas).OnComplete([&](IBundleRequestState&) { done = true; }).Start();
    PumpUntil([&] { return done || Idle(); });
    return done;
  }
};

TEST_F(BundleManagerTest, ShortNamesAreIndexedFirstComeFirstServed) {
  engine::BundleWriter b("ui/ui_b");
  b.Add("ui/ui_b/shared.prefab", "Shared", engine::AssetKind::Prefab, R"({"name": "Shared"})");
  const std::string bBytes = b.Build();
  WriteBuild(
      {{"datas/a", TextBundle("datas/a", {{"Shared", R"({"v":1})"}, {"Only", "x"}}), true}, {"ui/ui_b", bBytes, true}});
  InitWith(lktest::ContentServer::RefusedBase());
  ASSERT_TRUE(Load("datas/a"));
  ASSERT_TRUE(Load("ui/ui_b"));

  EXPECT_EQ(LogCount("资源: <color='red'>ui/ui_b/shared.prefab </color>名称不唯一,已存在 datas/a/shared.json"), 1)
      << Logs();
  auto text = GBM::GetTextAsset("SHARED");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, R"({"v":1})");
  EXPECT_EQ(text->name, "Shared");
  EXPECT_EQ(GBM::GetPrefab("Shared"), nullptr);  // the index entry is the text's
  EXPECT_NE(GBM::GetAsset<engine::GameObject>("ui/ui_b", "ui/ui_b/shared.prefab"), nullptr);
  EXPECT_EQ(*GBM::GetResBundle("Only"), "datas/a");
  // Records read their text through the installed lookup.
  ASSERT_TRUE(lk::TextAssetSource::Find("Only"));
  EXPECT_EQ(lk::TextAssetSource::Find("Only")->text, "x");

  GBM::GetAsset<lk::TextAsset>("ui/ui_none", "x");
  EXPECT_EQ(LogCount("Bundle ui/ui_none not loaded! Asset:x"), 1);

  GBM::UnLoad("datas/a");
  EXPECT_FALSE(GBM::GetResBundle("only"));
  EXPECT_FALSE(GBM::GetResBundle("shared"));  // the duplicate was never indexed
  EXPECT_FALSE(GBM::HasLoaded("datas/a"));
  EXPECT_EQ(LogCount("<color=green>datas/a</color> has <color=red>unloaded</color>!"), 1);
}

TEST_F(BundleManagerTest, SpritesComeFromTheAtlasesUnderTheAskedNameAndAreCached) {
  WriteBuild({{"ui/ui_icons", AtlasBundle("ui/ui_icons", {"Icons"}), true, {"Icons"}}});
  InitWith(lktest::ContentServer::RefusedBase());
  ASSERT_TRUE(Load("ui/ui_icons"));
  auto first = GBM::GetSprite("Red_Dot");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "Red_Dot");
  EXPECT_EQ(GBM::GetSprite("Red_Dot"), first);  // served from the bundle's object map
  auto upper = GBM::GetSprite("RED_DOT");       // lower-cased for the index, asked as given
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->name, "RED_DOT");
  EXPECT_EQ(GBM::GetSprite(""), nullptr);
  EXPECT_EQ(GBM::GetSprite("no_such"), nullptr);
}

TEST_F(BundleManagerTest, QualitySwitchPicksTheLowVariantOrTheAtlasItself) {
  struct Case {
    bool high;
    std::vector<std::string> expect;
  };
  for (const Case& c : {Case{false, {"X_low"}}, Case{true, {"X"}}}) {
    GBM::ResetState();
    WriteBuild({{"ui/ui_q", AtlasBundle("ui/ui_q", {"X", "X_low"}), true, {"X", "X_low"}}});
    InitWith(lktest::ContentServer::RefusedBase());
    lk::App app(lk::App::MainUpdate::Update);
    lk::App::Instance = &app;
    app.m_OpenHighQuality = c.high ? 1 : 0;
    ASSERT_TRUE(Load("ui/ui_q", false));
    GBM::LoadBundleSpriteAtlas("ui/ui_q");
    std::vector<std::string> loaded;
    for (const auto& [n, a] : GBM::m_loadedBundles.at("ui/ui_q")->m_atlasMap) loaded.push_back(n);
    EXPECT_EQ(loaded, c.expect) << "high quality " << c.high;
    lk::App::Instance = nullptr;
  }
}

// Atlases arriving together decode on the workers, never on the frame; each bundle's load
// completes at the pass the decode pace gives (so many atlases a pass, counted from the atlases
// asked for before it), whatever the workers' speed, with every atlas in.
TEST_F(BundleManagerTest, AtlasesArrivingTogetherDecodeOffTheFrameAndEachLoadCompletesAtItsPacedPass) {
  const std::vector<std::string> names = {"A1", "A2", "A3", "A4", "A5"};
  WriteBuild({{"ui/ui_many", AtlasBundle("ui/ui_many", names), true, names},
              {"ui/ui_other", AtlasBundle("ui/ui_other", {"B1", "B2", "B3"}), true, {"B1", "B2", "B3"}}});
  InitWith(lktest::ContentServer::RefusedBase());
  bool many = false, other = false;
  GBM::LoadBundle("ui/ui_many", true).OnComplete([&](IBundleRequestState&) { many = true; }).Start();
  GBM::LoadBundle("ui/ui_other", true).OnComplete([&](IBundleRequestState&) { other = true; }).Start();
  const uint64_t decodedHere = engine::ImageDecodesOnThisThread();
  int frames = 0, registered = -1, manyAt = -1, otherAt = -1;
  for (; frames < 600 && !(many && other); ++frames) {
    Frame();
    if (registered < 0 && GBM::HasLoaded("ui/ui_many") && GBM::HasLoaded("ui/ui_other")) registered = frames;
    if (many && manyAt < 0) manyAt = frames;
    if (other && otherAt < 0) otherAt = frames;
    if (many) EXPECT_FALSE(GBM::HasPendingAtlases("ui/ui_many"));
  }
  ASSERT_TRUE(many && other);
  EXPECT_EQ(engine::ImageDecodesOnThisThread(), decodedHere) << "an atlas was decoded on the frame";
  // Registered in one pass: five atlases take two passes at three a pass, the next three run on
  // to the third.
  const int pace = GBM::kAtlasDecodesPerPass;
  EXPECT_EQ(manyAt - registered, (static_cast<int>(names.size()) + pace - 1) / pace);
  EXPECT_EQ(otherAt - registered, (static_cast<int>(names.size()) + 3 + pace - 1) / pace);
  EXPECT_EQ(GBM::m_loadedBundles.at("ui/ui_many")->m_atlasMap.size(), names.size());
  EXPECT_EQ(GBM::m_loadedBundles.at("ui/ui_other")->m_atlasMap.size(), 3u);
}

// On the real clock a bundle whose atlases the workers have not decoded by their pass is not
// waited for: the atlases are taken in at a later pass, the load completes then, and no frame
// notes a wait. The workers are held (a bounded hold: a frame that did wait shows as a failure,
// not a hang) after reading the file, so the atlases cannot be ready at their pass.
TEST_F(BundleManagerTest, OnTheRealClockAtlasesLateAtTheirPassAreTakenInLaterWithoutAWait) {
  const std::vector<std::string> names = {"A1", "A2"};
  WriteBuild({{"ui/ui_late", AtlasBundle("ui/ui_late", names), true, names}});
  InitWith(lktest::ContentServer::RefusedBase());
  // Set back (and the workers let go) however the test ends, so a failure here stays here.
  struct RealClock {
    std::promise<void> first, rest;
    bool restGone = false;
    RealClock() {
      engine::Worker::SetLateAnswersWait(false);
      engine::FrameNotes::SetEnabled(true);
      (void)engine::FrameNotes::Take();
    }
    ~RealClock() {
      if (!restGone) rest.set_value();
      engine::FrameNotes::SetEnabled(false);
      engine::Worker::SetLateAnswersWait(true);
    }
  } run;
  std::shared_future<void> firstGo = run.first.get_future().share(), restGo = run.rest.get_future().share();
  auto hold = [](std::shared_future<void> go) { return [go] { go.wait_for(std::chrono::seconds(30)); }; };
  auto slowly = [](std::function<bool()> done) {
    return [done] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return done();
    };
  };
  const int threads = engine::Worker::ThreadCount();
  engine::Worker::Post(hold(firstGo));
  for (int i = 1; i < threads; ++i) engine::Worker::Post(hold(restGo));
  bool done = false;
  GBM::LoadBundle("ui/ui_late", true).OnComplete([&](IBundleRequestState&) { done = true; }).Start();
  Frame();  // the request reads the file from here: a job behind the holds
  // The first hold ends: its thread reads the file, then takes the next hold, posted behind it.
  engine::Worker::Post(hold(restGo));
  run.first.set_value();
  ASSERT_TRUE(PumpUntil(slowly([&] { return GBM::HasLoaded("ui/ui_late"); })));
  // Well past the pass the decode pace gives: still waiting for the workers, on no frame.
  Pump(10);
  EXPECT_FALSE(done);
  EXPECT_TRUE(GBM::HasPendingAtlases("ui/ui_late"));
  run.rest.set_value();
  run.restGone = true;
  EXPECT_TRUE(PumpUntil(slowly([&] { return done; })));
  const std::string notes = engine::FrameNotes::Take();
  EXPECT_EQ(notes.find("wait:"), std::string::npos) << notes;
  EXPECT_NE(notes.find("atlas:A2"), std::string::npos) << notes;
  EXPECT_EQ(GBM::m_loadedBundles.at("ui/ui_late")->m_atlasMap.size(), names.size());
}

TEST_F(BundleManagerTest, ASpriteAskedForBeforeItsAtlasTurnIsDecodedThenAndAnUnloadDropsTheBacklog) {
  const std::vector<std::string> names = {"A1", "A2", "A3", "A4"};
  WriteBuild({{"ui/ui_many", AtlasBundle("ui/ui_many", names), true, names},
              {"ui/ui_gone", AtlasBundle("ui/ui_gone", names), true, names}});
  InitWith(lktest::ContentServer::RefusedBase());
  GBM::LoadBundle("ui/ui_many", true).Start();
  GBM::LoadBundle("ui/ui_gone", true).Start();
  PumpUntil([&] { return GBM::HasLoaded("ui/ui_many") && GBM::HasLoaded("ui/ui_gone"); });
  // At the decode pace both bundles are in a few passes before their eight atlases are.
  ASSERT_TRUE(GBM::HasPendingAtlases("ui/ui_many"));
  ASSERT_TRUE(GBM::HasPendingAtlases("ui/ui_gone"));
  GBM::UnLoad("ui/ui_gone");
  EXPECT_TRUE(GBM::GetSprite("Row"));
  EXPECT_FALSE(GBM::HasPendingAtlases("ui/ui_many"));
  Pump(3);  // the backlog entry of the unloaded bundle is dropped, not decoded
  EXPECT_FALSE(GBM::HasLoaded("ui/ui_gone"));
  EXPECT_EQ(GBM::m_atlasBacklog.size(), 0u);
  EXPECT_EQ(ErrorCount(""), 0);
}

TEST_F(BundleManagerTest, AnAtlasMissingFromItsBundleIsReportedAndTheBundleStillLoads) {
  WriteBuild({{"ui/ui_m", AtlasBundle("ui/ui_m", {"A"}), true, {"A", "Gone"}}});
  InitWith(lktest::ContentServer::RefusedBase());
  ASSERT_TRUE(Load("ui/ui_m"));
  EXPECT_EQ(ErrorCount("图集[Gone]不存在请检查 BundleStructure.json !"), 1);
  EXPECT_TRUE(GBM::GetSprite("Row"));
  EXPECT_THROW(GBM::LoadBundleSpriteAtlas("ui/ui_m", "Unlisted"), std::runtime_error);
}

TEST_F(BundleManagerTest, ASecondLoadIsAnsweredWithTheQueuedOrLoadedBundleAndAnUnknownBundleFails) {
  WriteBuild({{"datas/a", TextBundle("datas/a", {{"R", "1"}}), true}});
  InitWith(lktest::ContentServer::RefusedBase());
  int completes = 0, failures = 0, starts = 0;
  auto count = [&](lk::IBundleRequestAction& a) {
    a.OnComplete([&](IBundleRequestState& r) {
       EXPECT_TRUE(GBM::HasLoaded(r.GetBundleName()));
       ++completes;
     })
        .OnFailed([&](IBundleRequestState&) { ++failures; })
        .OnStart([&](IBundleRequestState&) { ++starts; })
        .Start();
  };
  count(GBM::LoadBundle("datas/a"));
  count(GBM::LoadBundle("datas/a"));  // queued: waits for the first
  EXPECT_EQ(GBM::m_loadingRequests.size(), 1u);
  EXPECT_EQ(completes, 0);
  PumpUntil([&] { return Idle(); });
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(starts, 2);

  count(GBM::LoadBundle("datas/a"));  // loaded: answered at Start
  EXPECT_EQ(completes, 3);
  EXPECT_TRUE(GBM::m_loadingRequests.empty());
  Pump(3);
  EXPECT_EQ(completes, 3);
  EXPECT_EQ(failures, 0);

  completes = failures = starts = 0;
  count(GBM::LoadBundle("datas/unknown"));
  EXPECT_EQ(ErrorCount("BundleVersionItem is null:datas/unknown"), 1);
  EXPECT_EQ(failures, 1);  // at Start, without waiting for a frame
  EXPECT_EQ(starts, 1);
  Pump(3);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(GBM::m_loadingRequests.empty());
}

TEST_F(BundleManagerTest, ASecondLoadOfAQueuedBundleThatFailsForGoodFailsToo) {
  WriteBuild({{"datas/a", TextBundle("datas/a", {{"R", "1"}}), false}});  // not built in: server only
  InitWith(lktest::ContentServer::RefusedBase());
  int first = 0, second = 0;
  GBM::LoadBundle("datas/a").OnFailed([&](IBundleRequestState&) { ++first; }).Start();
  GBM::LoadBundle("datas/a")
      .OnComplete([&](IBundleRequestState&) { second += 100; })
      .OnFailed([&](IBundleRequestState&) { ++second; })
      .Start();
  PumpUntil([&] { return first > 0 && Idle(); });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(GBM::m_joinedRequests.empty());
}

TEST_F(BundleManagerTest, AFalseConditionDropsTheRequestWithoutCallbacks) {
  WriteBuild({{"datas/a", TextBundle("datas/a", {{"R", "1"}}), true}});
  InitWith(lktest::ContentServer::RefusedBase());
  int calls = 0;
  GBM::LoadBundle("datas/a")
      .OnCondition([] { return false; })
      .OnStart([&](IBundleRequestState&) { ++calls; })
      .OnComplete([&](IBundleRequestState&) { ++calls; })
      .Start();
  EXPECT_TRUE(GBM::m_loadingRequests.empty());
  Pump(5);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(GBM::HasLoaded("datas/a"));
}

TEST_F(BundleManagerTest, TenRequestsAdvancePerPassAndTheQueueEmptiesOnlyWhenAllAreDone) {
  std::vector<Entry> entries;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "datas/b" + std::to_string(i);
    entries.push_back({name, TextBundle(name, {{"R" + std::to_string(i), "1"}}), true});
  }
  WriteBuild(entries);
  InitWith(lktest::ContentServer::RefusedBase());
  int completes = 0;
  for (const auto& e : entries) GBM::LoadBundle(e.name).OnComplete([&](IBundleRequestState&) { ++completes; }).Start();
  auto sent = [] {
    int n = 0;
    for (const auto& r : GBM::m_loadingRequests) n += r->HasSendRequest();
    return n;
  };
  GBM::Update();
  EXPECT_EQ(sent(), 10);
  auto eleventh = GBM::m_loadingRequests[10];
  // The eleventh goes out only in a pass that finds one ahead of it done.
  for (int guard = 0; !eleventh->HasSendRequest() && guard < 100; ++guard) {
    Frame();
    if (eleventh->HasSendRequest()) {
      int done = 0;
      for (int i = 0; i < 10; ++i) done += GBM::m_loadingRequests[i]->IsComplete();
      EXPECT_GT(done, 0);
    }
  }
  ASSERT_TRUE(eleventh->HasSendRequest());
  // Done requests stay queued while others are in flight.
  EXPECT_EQ(GBM::m_loadingRequests.size(), 12u);
  EXPECT_GT(completes, 0);
  PumpUntil([&] { return GBM::m_loadingRequests.empty(); });
  EXPECT_EQ(completes, 12);
}

TEST_F(BundleManagerTest, UnloadDropsQueuedRequestsIndexEntriesAndDependentsCachedObjects) {
  const std::string base = TextBundle("datas/base", {{"BaseRec", "b"}});
  const std::string user = TextBundle("datas/user", {{"UserRec", "u"}});
  WriteBuild({{"datas/base", base, true},
              {"datas/user", user, true, {}, {"datas/base"}},
              {"datas/queued", TextBundle("datas/queued", {{"Q", "q"}}), true}});
  InitWith(lktest::ContentServer::RefusedBase());
  ASSERT_TRUE(Load("datas/base"));
  ASSERT_TRUE(Load("datas/user"));
  ASSERT_TRUE(GBM::GetTextAsset("UserRec"));
  auto& userAsset = *GBM::m_loadedBundles.at("datas/user");
  ASSERT_TRUE(userAsset.m_bv);
  EXPECT_FALSE(userAsset.m_objectMap.empty());

  GBM::UnLoad("datas/base");
  EXPECT_TRUE(userAsset.m_objectMap.empty());
  EXPECT_TRUE(GBM::GetTextAsset("UserRec"));  // loaded again on next use

  int calls = 0;
  GBM::LoadBundle("datas/queued").OnComplete([&](IBundleRequestState&) { ++calls; }).Start();
  GBM::UnLoad("datas/queued");
  EXPECT_FALSE(GBM::QueueHolds(GBM::m_loadingRequests, "datas/queued"));
  Pump(5);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(LogCount("<color=red>datas/queued</color> has been unloaded!"), 1);
}

TEST_F(BundleManagerTest, ProgressOfAKindWithoutRequestsIsOneAndSizelessProgressStaysInRange) {
  WriteBuild({{"datas/a", TextBundle("datas/a", {{"R", "1"}}), true}});
  InitWith(lktest::ContentServer::RefusedBase());
  EXPECT_FLOAT_EQ(GBM::GetProgress(BundleState::Local), 1.0f);
  auto forced =
      lk::BundleRequest::Create("datas/f", "http://unused.invalid/f", Hash("f"), BundleState::ForceUpgrade, false);
  EXPECT_FLOAT_EQ(GBM::GetProgress(BundleState::Local), 1.0f);
  EXPECT_FLOAT_EQ(GBM::GetProgress(BundleState::ForceUpgrade), 0.0f);
  GBM::m_loadingRequests.clear();

  // A request without catalogue entry has size 0: the event carries the requests' own progress.
  std::vector<float> seen;
  GBM::OnBundleProgressChange.Add([&](IBundleRequestState&, float p) { seen.push_back(p); });
  GBM::m_localBundleVersions.values.push_back({"datas/nocat", Hash("x"), "", {}});
  GBM::LoadBundle("datas/nocat").Start();
  EXPECT_EQ(ErrorCount("LoadFromWebRequest buildBundle is null:datas/nocat"), 1);
  // Without a catalogue entry nothing says the build ships it: it is fetched from the server.
  GBM::Update();
  ASSERT_EQ(GBM::m_loadingRequests.size(), 1u);
  EXPECT_EQ(GBM::m_loadingRequests[0]->GetState(), BundleState::RemoteLoad);
  EXPECT_EQ(GBM::m_loadingRequests[0]->GetUrl(), GBM::ReleaseAddress("datas/nocat"));
  PumpUntil([&] { return Idle(); });
  ASSERT_FALSE(seen.empty());
  for (float p : seen) {
    EXPECT_GE(p, 0.0f);
    EXPECT_LE(p, 1.0f);
  }
}

TEST_F(BundleManagerTest, PreDownloadRulesAndTheDump) {
  WriteBuild({{"datas/a", TextBundle("datas/a", {{"R", "1"}}), true}});
  InitWith(lktest::ContentServer::RefusedBase());
  GBM::RegisterPreDownloadRule("Empty", [] { return std::make_pair(true, std::vector<std::string>{}); });
  GBM::StartPreDownload("MapState");
  EXPECT_EQ(LogCount("PreDownload rule"), 0);
  EXPECT_TRUE(GBM::m_downloadingRequests.empty());

  for (int i = 0; i < 35; ++i) GBM::LogInnerError("line " + std::to_string(i));
  EXPECT_EQ(GBM::m_errorStr.size(), 30u);
  const std::string dump = GBM::DumpInfo("country:US");
  EXPECT_EQ(dump.rfind("country:US\nline 0\n", 0), 0u);
  EXPECT_EQ(ErrorCount("Dump:country:US"), 1);
}

TEST_F(BundleManagerTest, TheStatesLoaderReportsCompletionAndFailure) {
  WriteBuild({{"datas/a", TextBundle("datas/a", {{"R", "1"}}), true}});
  InitWith(lktest::ContentServer::RefusedBase());
  auto& loader = lk::IStateBundleLoader::Current();
  EXPECT_EQ(&loader, &GBM::StateLoader());
  std::vector<std::string> events;
  auto note = [&](const char* what) {
    return
        [&events, what](const lk::StateBundleRequest& r) { events.push_back(std::string(what) + ":" + r.bundleName); };
  };
  loader.Load("datas/a", true, "StartState", note("start"), note("done"), note("failed"));
  loader.Load("datas/zz", true, "StartState", note("start"), note("done"), note("failed"));
  PumpUntil([&] { return Idle(); });
  EXPECT_EQ(events, (std::vector<std::string>{"start:datas/a", "start:datas/zz", "failed:datas/zz", "done:datas/a"}));
  EXPECT_TRUE(loader.HasLoaded("datas/a"));
}

// The game's own content runs with no server: every bundle it needs is shipped built in.
TEST_F(BundleTest, TheBuiltContentLoadsWithoutAServer) {
  engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
  lk::BundleStructure::Reset();
  InitWith(lktest::ContentServer::RefusedBase());
  const auto& catalogue = lk::BundleStructure::Instance();
  ASSERT_FALSE(catalogue.Bunldes.empty());
  int done = 0;
  for (const auto& b : catalogue.Bunldes) {
    EXPECT_TRUE(b.local) << b.name;
    EXPECT_GT(b.fileSize, 0u) << b.name;
    GBM::LoadBundle(b.name).OnComplete([&](IBundleRequestState&) { ++done; }).Start();
  }
  PumpUntil([&] { return Idle(); });
  EXPECT_EQ(done, static_cast<int>(catalogue.Bunldes.size()));
  EXPECT_TRUE(GBM::GetTextAsset("DemoRecord"));
  EXPECT_TRUE(GBM::GetPrefab("UIDemo"));
}

}  // namespace

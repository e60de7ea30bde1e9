// The shipped home content: the catalogue, the two records, the room bundles' atlases, the texts
// and the scene template of the room's layers, read the way the game reads them.
#include <fstream>
#include <set>
#include <sstream>

#include "engine/prefab.h"
#include "engine/scene_renderers.h"
#include "framework/text_asset_source.h"
#include "home/room_scene.h"
#include "home_fixture.h"

namespace hometest {
namespace {

std::string ReadFile(const std::string& rel) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/" + rel);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
std::string Data(const std::string& name) { return ReadFile("content/datas/gamedatas/" + name + ".json"); }

class HomeContentTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    lk::TextAssetSource::Install([](std::string_view name) -> std::optional<lk::TextAsset> {
      const std::string text = Data(std::string(name));
      if (text.empty()) return std::nullopt;
      return lk::TextAsset{std::string(name), text};
    });
    lk::MergeBaseSettingData::Instance =
        lk::KsJson::FromEngineJson<lk::MergeBaseSettingData>(Data("MergeBaseSettingData"));
    lk::RoomProjectSettingData::Instance = lk::KsSetting::RuntimeLoad<lk::RoomProjectSettingData>();
    lk::BuildProgressRewardSetting::Instance = lk::KsSetting::RuntimeLoad<lk::BuildProgressRewardSetting>();
  }
  void TearDown() override {
    lk::TextAssetSource::Install({});
    HomeTest::TearDown();
  }
};

TEST_F(HomeContentTest, TheCatalogueHasThreeWholeRooms) {
  lk::RoomManager::LoadRoomSettingData();
  const auto& rooms = lk::RoomManager::Rooms();
  ASSERT_EQ(rooms.size(), 3u);
  bool threeStyles = false, baseSlot = false;
  for (size_t k = 0; k < rooms.size(); ++k) {
    const lk::RoomData& room = rooms[k];
    SCOPED_TRACE(room.id);
    EXPECT_EQ(room.id, static_cast<int32_t>(k + 1));
    EXPECT_GE(room.roomScore, 1);
    EXPECT_FALSE(room.roomName.empty());
    EXPECT_FALSE(room.room_bg.resName.empty());
    ASSERT_EQ(room.room_effect.size(), 1u);
    EXPECT_EQ(room.room_effect[0].resName.rfind("Effect_", 0), 0u);
    EXPECT_GE(room.furnitures.size(), 4u);
    EXPECT_LE(room.furnitures.size(), 6u);
    std::set<int32_t> ids;
    for (const lk::FurnitureData& f : room.furnitures) {
      ids.insert(f.id);
      EXPECT_EQ(f.goldLevel.size(), 7u);
      EXPECT_GE(f.unlockGroup, 1);
      EXPECT_LE(f.unlockGroup, 10);
      EXPECT_GE(f.depth, 1);
      EXPECT_LE(f.depth, 30);
      EXPECT_FALSE(f.iconResName.empty());
      EXPECT_FALSE(f.nickName.empty());
      EXPECT_TRUE(f.HasStyle(1));
      threeStyles = threeStyles || f.iconDatas.size() == 3;
      baseSlot = baseSlot || (f.baseObj && !f.baseView.resName.empty());
    }
    EXPECT_EQ(ids.size(), room.furnitures.size());
  }
  EXPECT_TRUE(threeStyles);
  EXPECT_TRUE(baseSlot);
}

TEST_F(HomeContentTest, AFreshSaveOrdersEveryRoomAndPricesTheFirstFromItsVariant) {
  lk::RoomManager::LoadRoomSettingData();
  lk::RoomOrderManager::LoadData();
  EXPECT_EQ(lk::DB::GetInt("RoomABCDETest", -1), 2);
  std::vector<int32_t> order = lk::RoomOrderManager::Orders();
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(std::set<int32_t>(order.begin(), order.end()), (std::set<int32_t>{1, 2, 3}));
  ASSERT_EQ(lk::RoomProjectSettingData::Instance->roomTestItem.size(), 3u);
  const auto* row = lk::RoomProjectSettingData::GetRoomTestItem();
  ASSERT_FALSE(row->ftueStarConfig.empty());
  const lk::RoomData* first = lk::RoomManager::GetRoomByIndex(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(lk::RoomManager::GetBuildCost(first->furnitures[0]), row->ftueStarConfig[0]);
  EXPECT_EQ(lk::MergeBaseSettingData::Current().maxRoomCount, 3);
  EXPECT_EQ(lk::MergeBaseSettingData::Current().StarToExp, 5);
  // Every room has its reward, and prices are positive past the first room.
  EXPECT_EQ(lk::BuildProgressRewardSetting::Instance->Datas.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(lk::UserRoomManager::GetRoomReward(i).empty());
  User().AvailableRoomIndex = 1;
  for (const lk::FurnitureData& f : lk::RoomManager::GetRoomByIndex(1)->furnitures)
    EXPECT_GT(lk::RoomManager::GetBuildCost(f), 0);
  EXPECT_EQ(CountErrors(""), 0);
}

TEST_F(HomeContentTest, WithoutTheCatalogueTheHomeCannotStart) {
  lk::TextAssetSource::Install([](std::string_view) -> std::optional<lk::TextAsset> { return std::nullopt; });
  EXPECT_THROW(lk::RoomManager::LoadRoomSettingData(), std::runtime_error);
}

// A catalogue that reads as no rooms, or that nests past the readers' limit, is damage named as
// RoomSetting: the start stops on it instead of opening a black map whose every room lookup fails.
TEST_F(HomeContentTest, ACatalogueOfNoRoomsOrNestedTooDeepIsNamedDamage) {
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  std::string deepObject = "{\"rooms\": [{\"id\": 1, \"roomScore\": 1}], \"x\": ";
  for (int i = 0; i < 100; ++i) deepObject += "{\"a\": ";
  deepObject += "1" + std::string(100, '}') + "}";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"{}", "{}"},
      {"null", "null"},
      {"no rooms", R"({"rooms": []})"},
      {"a list nested past the limit", deep},
      {"a room beside a value nested past the limit", deepObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = c.text;
    lk::TextAssetSource::Install([text](std::string_view name) -> std::optional<lk::TextAsset> {
      if (name != "RoomSetting") return std::nullopt;
      return lk::TextAsset{"RoomSetting", text};
    });
    try {
      lk::RoomManager::LoadRoomSettingData();
      ADD_FAILURE() << "the catalogue loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("RoomSetting"), std::string::npos) << e.what();
    }
  }
}

TEST_F(HomeContentTest, RoomBundlesCarryTheirAtlasesAndTheTextsExist) {
  const nlohmann::json art = nlohmann::json::parse(ReadFile("content/art.json"));
  std::set<std::string> atlases;
  for (const auto& a : art["atlases"])
    atlases.insert(a["bundle"].get<std::string>() + ":" + a["name"].get<std::string>());
  const nlohmann::json catalogue = nlohmann::json::parse(Data("RoomSetting"));
  const std::string english = ReadFile("content/language/lang_en/English.txt");
  const std::string french = ReadFile("content/language/lang_fr/French.txt");
  auto hasKey = [](const std::string& text, const std::string& key) {
    return text.find("\"Key\": \"" + key + "\"") != std::string::npos;
  };
  for (const std::string* t : {&english, &french}) EXPECT_TRUE(hasKey(*t, "Tips_RoomPreLoading"));
  for (int32_t id = 1; id <= 3; ++id) {
    const std::string stem = "room" + std::to_string(id);
    EXPECT_TRUE(atlases.count("room/" + stem + ":" + stem + "_atlas")) << stem;
    EXPECT_TRUE(atlases.count("room/" + stem + ":" + stem + "_atlas_ui")) << stem;
    EXPECT_TRUE(atlases.count("room/" + stem + "_initial:" + stem + "_atlas_initial")) << stem;
  }
  for (const auto& room : catalogue["rooms"]) {
    for (const std::string* t : {&english, &french}) EXPECT_TRUE(hasKey(*t, room["roomName"])) << room["roomName"];
    for (const auto& f : room["furnitures"])
      for (const std::string* t : {&english, &french}) EXPECT_TRUE(hasKey(*t, f["nickName"])) << f["nickName"];
  }
}

TEST_F(HomeContentTest, TheRoomTemplateHasThirtySortingLayersAndTheOtherFour) {
  lk::RegisterRoomSceneComponents();
  std::string error;
  engine::GameObject* tmpl = engine::Prefab::Load("Room", ReadFile("content/builtin/Prefab/Room.json"), &error);
  ASSERT_NE(tmpl, nullptr) << error;
  for (int32_t n = 1; n <= 30; ++n) {
    engine::Transform* t = tmpl->transform()->Find("Depth" + std::to_string(n));
    ASSERT_NE(t, nullptr) << n;
    EXPECT_NE(t->gameObject()->GetComponent<engine::SortingGroup>(), nullptr) << n;
  }
  for (const char* name : {"DepthCustom", "DepthEffect", "DepthIcon", "DepthBg"})
    EXPECT_NE(tmpl->transform()->Find(name), nullptr) << name;
  EXPECT_NE(tmpl->GetComponent<lk::AdaptationRoom>(), nullptr);
  engine::Prefab::Unload(tmpl);
}

// Every name the catalogue places is a template of the room's bundles (styles in the main bundle,
// base objects in the initial one), each style grows in parts of distinct drawing orders, and the
// effects, the grow animation and the sounds a build plays ship with the game.
TEST_F(HomeContentTest, EveryPlacedNameHasItsTemplateAndTheBuildPlaysShippedEffects) {
  auto json = [](const std::string& rel) { return nlohmann::json::parse(ReadFile(rel), nullptr, false); };
  auto types = [](const nlohmann::json& node) {
    std::set<std::string> out;
    for (const auto& c : node.value("components", nlohmann::json::array())) out.insert(c.value("type", ""));
    return out;
  };
  const nlohmann::json catalogue = json("content/datas/gamedatas/RoomSetting.json");
  bool someBurst = false;
  for (const auto& room : catalogue["rooms"]) {
    const std::string dir = "content/room/room" + std::to_string(room["id"].get<int>());
    for (const std::string name :
         {room["room_bg"]["resName"].get<std::string>(), room["room_effect"][0]["resName"].get<std::string>()})
      EXPECT_FALSE(json(dir + "/" + name + ".prefab").is_discarded()) << name;
    for (const auto& f : room["furnitures"]) {
      if (f["baseObj"].get<bool>()) {
        const std::string base = f["baseView"]["resName"];
        EXPECT_FALSE(json(dir + "_initial/" + base + ".prefab").is_discarded()) << base;
      }
      for (const auto& style : f["iconDatas"]) {
        const std::string name = style["view"]["resName"];
        const nlohmann::json t = json(dir + "/" + name + ".prefab");
        ASSERT_FALSE(t.is_discarded()) << name;
        EXPECT_TRUE(types(t).count("GrowAnimMaker")) << name;
        someBurst |= types(t).count("BuildEffectMaker") > 0;
        std::set<int> orders;
        size_t parts = 0;
        for (const auto& part : t["children"]) {
          if (!types(part).count("GrowAnimSelector")) continue;
          ++parts;
          for (const auto& c : part["components"])
            if (c["type"] == "SpriteRenderer") orders.insert(c.value("sortingOrder", 0));
        }
        EXPECT_GE(parts, 2u) << name;
        EXPECT_EQ(orders.size(), parts) << name << ": every part draws at an order of its own";
      }
    }
  }
  EXPECT_TRUE(someBurst) << "one style places its own build bursts";
  const nlohmann::json build = json("content/effect/effects/Effect_RoomBuild.prefab");
  ASSERT_FALSE(build.is_discarded());
  bool smoke = false;
  for (const auto& c : build["children"]) smoke |= c["name"] == "SmokeB";
  EXPECT_TRUE(smoke);
  for (const char* fx : {"Effect_RoomBuildEnd", "Effect_RoomCom"})
    EXPECT_FALSE(json(std::string("content/effect/effects/") + fx + ".prefab").is_discarded()) << fx;
  EXPECT_NE(Data("Agile").find("\"Name\": \"GrowAnim\""), std::string::npos);
  const std::string tones = ReadFile("content/tones.json");
  for (const char* sound : {"sound_changefurniture", "sound_furaudiowithpartical", "sound_buildfinish"})
    EXPECT_NE(tones.find(std::string("\"") + sound + "\""), std::string::npos) << sound;
  const nlohmann::json viewer = json("content/ui/ui_prefab/RoomView.prefab");
  ASSERT_FALSE(viewer.is_discarded());
  std::set<std::string> top;
  for (const auto& c : viewer["children"]) top.insert(c["name"]);
  EXPECT_TRUE(top.count("Room") && top.count("RoomViewCamera"));
}

}  // namespace
}  // namespace hometest

// The stored board (UserMergeData) as the game reads it at the board's start: the text in the
// save, falling back to the copy in the save backup, then to a new board from the shipped template.
// Input: up to two parts, the stored board text and the board text inside the backup image.
//
// After any input: a board is always there; an unreadable stored text is kept aside under its
// corrupt key; a readable backup copy is chosen over it; and the board writes out as a text that
// reads again.
#include "board/user_merge_data.h"
#include "engine/prefs.h"
#include "engine/save_file.h"
#include "framework/db.h"
#include "fuzz/support.h"

namespace {
using lk::fuzz::Check;

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }

// The board a readable text becomes, with the checks a load runs on it.
std::string Loaded(const std::string& text) {
  auto data = lk::UserMergeData::Parse(text);
  if (!data) return {};
  data->CheckUserData();
  data->RefeshAllContainer();
  return data->ToJson();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  static const std::string area = lk::fuzz::SourceFile("content/datas/gamedatas/MergeAreaData.json");
  const auto parts = lk::fuzz::SplitParts(data, size, 2);
  const std::string stored = parts[0];
  const std::string backup = parts.size() > 1 ? parts[1] : std::string();
  lk::fuzz::ScratchDir dir;
  engine::Prefs::UseFile(dir.File("prefs.json"));
  lk::DB::Init();
  if (!backup.empty()) {
    engine::SaveFile image;
    image.Set<std::string>(lk::UserMergeData::kKey, backup);
    engine::Prefs::Get().SetString(std::string(lk::DB::kBackUpData), image.RawText());
  }
  lk::DB::SetString(lk::UserMergeData::kKey, stored);
  lk::UserMergeData::AreaTextLoader = [](std::string_view) -> std::optional<std::string> { return area; };

  auto board = lk::UserMergeData::LoadUserData();
  Check(board != nullptr, "no board after a load");
  const std::string text = board->ToJson();
  Check(lk::UserMergeData::Parse(text) != nullptr, "a loaded board does not read back");

  if (!Blank(stored)) {
    const std::string fromStored = Loaded(stored);
    if (!fromStored.empty()) {
      Check(text == fromStored, "a readable stored board was not the one loaded");
    } else {
      Check(lk::DB::GetString(lk::UserMergeData::kCorruptKey) == stored,
            "an unreadable stored board was not kept aside");
      const std::string fromBackup = Blank(backup) || backup == stored ? std::string() : Loaded(backup);
      if (!fromBackup.empty()) Check(text == fromBackup, "the readable backup board was not chosen");
    }
  }
  lk::UserMergeData::AreaTextLoader = nullptr;
  lk::DB::File().Clear();
  engine::Prefs::UseFile("");
  return 0;
}

/*
 * Runs the story chapters as a graph of task groups: a group opens when its predecessors are
 * finished, and a chapter ends when no group is open. m_userData holds the chapter id, the open
 * groups with their remaining tasks and the ids of finished groups. The constructor loads this
 * record and then offers the open tasks; from there FinishTask drives everything, opening groups,
 * changing chapters and saving. Offering a task can lead straight back into FinishTask, so state
 * is completed before tasks are offered and the finished flag is tested again afterwards. Once the
 * last chapter ends, the record is deleted and the infinite and elite sources take over.
 */
#include "progression/tasks/main_task_manager.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "board/main_road_seams.h"
#include "board/merge_task_manager.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "progression/tasks/task_sources.h"
#include "shell/game_services.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"

namespace lk {
namespace {

using TaskGroup = MergeTask::TaskGroup;
using TaskChapter = MergeTask::TaskChapter;
using GroupPtr = std::shared_ptr<TaskGroup>;

// An empty text is blank too. The unsigned char parameter matters, because isspace is undefined
// for negative char values.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool MainChaptersFinished() { return LocalUser::Current->FinishMainChapter(); }

const std::vector<std::shared_ptr<TaskChapter>>* Chapters() {
  MergeTaskManager* coordinator = MergeTaskManager::Instance;
  if (!coordinator || !coordinator->mergeTask) return nullptr;
  return &coordinator->mergeTask->taskChapters;
}

std::shared_ptr<TaskChapter> FindChapter(int32_t chapterId) {
  const auto* chapters = Chapters();
  if (!chapters) return nullptr;
  for (const auto& chapter : *chapters)
    if (chapter && chapter->chapterId == chapterId) return chapter;
  return nullptr;
}

// The id of the chapter that stands last in the configuration; none without chapters.
std::optional<int32_t> LastChapterId() {
  const auto* chapters = Chapters();
  if (!chapters || chapters->empty() || !chapters->back()) return std::nullopt;
  return chapters->back()->chapterId;
}

// Without a coordinator nothing is offered, but the groups stay open in the record and
// InitRunningData can offer them on a later start.
void Offer(const std::vector<int32_t>& tasks) {
  if (MergeTaskManager::Instance) MergeTaskManager::Instance->AddCurrentTasks(tasks, MergeTask::TaskType::Main);
}

class GameBundles : public IMainTaskBundles {
 public:
  bool ExistInLocal(const std::string& bundle) override { return GameBundleManager::ExistInLocal(bundle); }
  bool HasLoaded(const std::string& bundle) override { return GameBundleManager::HasLoaded(bundle); }
  void Download(const std::string& bundle, std::function<void()> onComplete) override {
    GameBundleManager::DownloadBundle(bundle)
        .OnComplete([onComplete = std::move(onComplete)](IBundleRequestState&) {
          if (onComplete) onComplete();
        })
        .Start();
  }
  void LoadWithAtlas(const std::string& bundle) override { GameBundleManager::LoadBundle(bundle, true).Start(); }
};

// A provided seam takes precedence over the real bundle manager, and it is looked up anew on each
// call.
IMainTaskBundles& Bundles() {
  static GameBundles game;
  return Seam<IMainTaskBundles>::Find() ? *Seam<IMainTaskBundles>::Find() : game;
}

std::unique_ptr<MainTaskManager> g_main;

}  // namespace

MainTaskManager::MainTaskManager() {
  if (Instance) throw std::runtime_error(kDuplicate);
  Instance = this;
  LoadUserData();
  // Instance must be set before this call, since a task handed back during the offering comes in
  // through the source's finishTask, which looks for Instance.
  InitRunningData();
}

MainTaskManager::~MainTaskManager() {
  if (Instance == this) Instance = nullptr;
}

bool MainTaskManager::IsActive() { return !MainChaptersFinished(); }

void MainTaskManager::LoadUserData() {
  m_userData = MergeTask::UserTaskData();
  m_suspended = false;
  // The store holds the text the profile read at load, or the restored one after a cloud restore.
  const std::string text = DB::GetString(KEY_CURRENT_TASKS, "");
  if (!IsBlank(text)) {
    std::shared_ptr<MergeTask::UserTaskData> parsed;
    try {
      parsed = KsJson::FromEngineJson<MergeTask::UserTaskData>(text);
    } catch (const std::exception& e) {
      // The progress cannot be read back. The text is kept aside, so nothing the player had is lost
      // when the next hand-in saves, and the player starts the chapters again.
      DB::SetString(KEY_CURRENT_TASKS_CORRUPT, text);
      GameDebug::LogError(TAG, std::string(KEY_CURRENT_TASKS) + " unreadable, kept as " + KEY_CURRENT_TASKS_CORRUPT +
                                   ", starting as a new player: " + e.what());
    }
    if (parsed) {
      m_userData = std::move(*parsed);
      auto& groups = m_userData.groups;
      // The rest of the class dereferences open groups without a null check, so null entries read
      // from the record are removed once here.
      groups.erase(std::remove(groups.begin(), groups.end(), nullptr), groups.end());
      FixOldData();
      return;
    }
  }
  StartAsNewPlayer();
}

void MainTaskManager::FixOldData() {
  // Progress is left as loaded when the story is over or the saved chapter is configured.
  if (MainChaptersFinished() || FindChapter(m_userData.chapterId)) return;
  const std::optional<int32_t> last = LastChapterId();
  // If the last configured chapter is 20, a saved chapter 21 ends the story here, while a missing
  // chapter 7 only suspends the main tasks.
  if (last && m_userData.chapterId > *last) {
    // The player went past the last chapter the configuration has: the story is over.
    GameDebug::Log(TAG, "saved chapter " + std::to_string(m_userData.chapterId) + " is past the last chapter " +
                            std::to_string(*last) + ": main chapters finished");
    LocalUser::Current->SetFinishMainChapter(true);
    ClearUserData();
    return;
  }
  // A configuration that failed to load or lost a chapter must not end the story for good; the
  // saved progress waits for a configuration that has its chapter again.
  m_suspended = true;
  GameDebug::LogError(TAG, "saved chapter " + std::to_string(m_userData.chapterId) +
                               " is not in the task configuration (last chapter " +
                               (last ? std::to_string(*last) : std::string("none")) +
                               "): no main tasks this run, progress kept");
}

// Opens the groups without offering them, because the constructor calls InitRunningData right
// after loading and would otherwise offer them twice. Nothing is saved yet; the record is first
// written by FinishTask.
void MainTaskManager::StartAsNewPlayer() {
  m_userData = MergeTask::UserTaskData();
  m_userData.chapterId = 1;
  if (std::shared_ptr<TaskChapter> chapter = FindChapter(1)) OpenStartingGroups(*chapter, false);
}

// The opened groups are copies, because FinishTask erases task ids from them and must not change
// the shared configuration.
void MainTaskManager::OpenStartingGroups(const TaskChapter& chapter, bool offer) {
  std::vector<GroupPtr> opened;
  for (const auto& group : chapter.groups)
    if (group && group->preGroups.empty() && !group->tasks.empty())
      opened.push_back(std::make_shared<TaskGroup>(*group));
  // Every group stands open before any is offered: a task the coordinator hands straight back
  // must not find the chapter half opened.
  m_userData.groups.insert(m_userData.groups.end(), opened.begin(), opened.end());
  if (!offer) return;
  for (const auto& group : opened) Offer(group->tasks);
}

void MainTaskManager::InitRunningData() {
  if (m_suspended || MainChaptersFinished()) return;
  // Works on a copy of the list, since a task handed straight back makes FinishTask add and remove
  // entries in m_userData.groups.
  const std::vector<GroupPtr> groups = m_userData.groups;
  for (const auto& group : groups) Offer(group->tasks);
}

void MainTaskManager::OpenReadyGroups() {
  std::shared_ptr<TaskChapter> chapter = FindChapter(m_userData.chapterId);
  if (!chapter) return;
  auto isOpen = [this](int32_t groupId) {
    return std::any_of(m_userData.groups.begin(), m_userData.groups.end(),
                       [groupId](const GroupPtr& g) { return g->groupId == groupId; });
  };
  std::vector<GroupPtr> opened;
  for (const auto& group : chapter->groups) {
    // Finished and already open groups are passed over, so each group of the chapter is opened at
    // most once.
    if (!group || Contains(m_userData.finishGroups, group->groupId) || isOpen(group->groupId)) continue;
    // All predecessors must be finished: with preGroups 1 and 2 and only 1 finished, the count is
    // 1 of 2 and the group waits. Groups without predecessors are left to OpenStartingGroups.
    const auto finished = std::count_if(group->preGroups.begin(), group->preGroups.end(),
                                        [this](int32_t pre) { return Contains(m_userData.finishGroups, pre); });
    if (group->preGroups.empty() || static_cast<size_t>(finished) != group->preGroups.size()) continue;
    opened.push_back(std::make_shared<TaskGroup>(*group));
    m_userData.groups.push_back(opened.back());
  }
  for (const auto& group : opened) Offer(group->tasks);
}

// Takes the task out of the first open group that holds it. With tasks 5 and 6, finishing 5 offers
// the remaining 6; finishing 6 empties the group, closes it and opens its successors. Only when no
// group is open any more does the chapter change.
void MainTaskManager::FinishTask(int32_t id) {
  // Once the story is over, or while it waits for its chapter, nothing here may write the record.
  if (m_suspended || MainChaptersFinished()) {
    GameDebug::Log(TAG, "FinishTask " + std::to_string(id) + " ignored: no main chapter running");
    return;
  }
  GroupPtr group;
  for (const auto& candidate : m_userData.groups) {
    auto it = std::find(candidate->tasks.begin(), candidate->tasks.end(), id);
    if (it == candidate->tasks.end()) continue;
    candidate->tasks.erase(it);
    group = candidate;
    break;
  }
  if (group && !group->tasks.empty()) {
    Offer(group->tasks);
  } else if (group) {
    // Must run before the group joins finishGroups, because the event adds 1 to the number of
    // finished groups itself.
    LogFinishChapterGroupEvent();
    // Each id is kept once, since GetCurrentGroupId is derived from the size of this list.
    if (!Contains(m_userData.finishGroups, group->groupId)) m_userData.finishGroups.push_back(group->groupId);
    auto& groups = m_userData.groups;
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
    OpenReadyGroups();
    // A task handed straight back while the next groups opened may have moved the story on.
    if (MainChaptersFinished()) return;
    if (m_userData.groups.empty()) {
      if (!GoToNextChapter()) {
        FinishMainChapters();
        return;
      }
      StartNewChapter();
      if (MainChaptersFinished()) return;
      // Tested at every chapter change past kBasketAfterChapter, not just the first, so
      // GotBasketUser is what holds back a further basket.
      if (m_userData.chapterId > kBasketAfterChapter && !GlobalVars::GotBasketUser())
        GameServices::Get<IGameRewards>().SendContainerBasket();
    }
  }
  // A task handed back during an offer above may have ended the story and deleted the record.
  // Saving now would write it again.
  if (MainChaptersFinished()) return;
  SaveUserData();
}

void MainTaskManager::LogFinishChapterGroupEvent() {
  const int32_t chapter = m_userData.chapterId;
  // The group being closed is not in the list yet: after three finished groups the fourth is
  // reported as 4.
  const int32_t groupCount = static_cast<int32_t>(m_userData.finishGroups.size()) + 1;
  GameDebug::Log(kEventTag, "chapterId:" + std::to_string(chapter) + " groupCount:" + std::to_string(groupCount));
  const std::string design = "FinishChapter" + std::to_string(chapter) + ":Group" + std::to_string(groupCount);
  if (IShellAnalytics* analytics = Seam<IShellAnalytics>::Find()) {
    analytics->AppLogEvent("finish_group", {{"level", int64_t{LocalUser::Current->MergeLevel}},
                                            {"LT", int64_t{App::LT}},
                                            {"chapter", int64_t{chapter}},
                                            {"groupCount", int64_t{groupCount}}});
    analytics->GALogEvent(design);
  }
  GameDebug::Log(kEventTag, design);
}

// Relies on the last configured chapter having the highest id. With last id 12, chapter 11 moves
// on to 12, and chapter 12 returns false, upon which FinishTask ends the story.
bool MainTaskManager::GoToNextChapter() {
  const std::optional<int32_t> last = LastChapterId();
  if (!last || m_userData.chapterId >= *last) return false;
  ++m_userData.chapterId;
  return true;
}

void MainTaskManager::StartNewChapter() {
  // Group ids are looked up within the current chapter only, so ids left from the previous one
  // could make groups of the new chapter look finished.
  m_userData.finishGroups.clear();
  std::shared_ptr<TaskChapter> chapter = FindChapter(m_userData.chapterId);
  if (!chapter) {
    GameDebug::LogError(TAG, "chapter " + std::to_string(m_userData.chapterId) + " is not in the task configuration");
    return;
  }
  OpenStartingGroups(*chapter, true);
}

void MainTaskManager::FinishMainChapters() {
  // The flag comes first: the elite manager created below offers its tasks in its constructor only
  // if the main chapters count as finished. It also makes FinishTask ignore main tasks that are
  // handed back from now on.
  LocalUser::Current->SetFinishMainChapter(true);
  PrepareSpContainerBundle();
  if (IMergeTaskSources* sources = Seam<IMergeTaskSources>::Find()) {
    for (TaskType type : {TaskType::Infinite, TaskType::Elite})
      if (!sources->Exists(type)) sources->Create(type);
  }
  ClearUserData();
}

void MainTaskManager::PrepareSpContainerBundle() {
  const std::string bundle = kSpContainerBundle;
  IMainTaskBundles& bundles = Bundles();
  if (!bundles.ExistInLocal(bundle)) {
    // The callback asks for Bundles again instead of keeping the reference, so a seam that was
    // replaced during the download is not used after its time.
    bundles.Download(bundle, [bundle] { Bundles().LoadWithAtlas(bundle); });
  } else if (!bundles.HasLoaded(bundle)) {
    bundles.LoadWithAtlas(bundle);
  }
}

int32_t MainTaskManager::GetCurrentChapterId() const {
  return MainChaptersFinished() ? kFinishedChapter : m_userData.chapterId;
}

// This is a running number, not a configured group id: with two groups finished it is 3, whichever
// groups are open.
int32_t MainTaskManager::GetCurrentGroupId() const { return static_cast<int32_t>(m_userData.finishGroups.size()) + 1; }

void MainTaskManager::SaveUserData() { DB::SetString(KEY_CURRENT_TASKS, KsJson::ToEngineJson(m_userData)); }

// Deletes only the stored text. m_userData keeps its contents in memory, and the finished flag
// keeps them from being used as progress.
void MainTaskManager::ClearUserData() { DB::DeleteKey(KEY_CURRENT_TASKS); }

void MainTaskManager::RegisterSource() {
  TaskSources& registry = TaskSources::Get();
  TaskSources::Source source;
  source.isActive = &MainTaskManager::IsActive;
  source.exists = [] { return Instance != nullptr; };
  // The constructor already offers tasks while g_main is still empty, which is why the callbacks
  // here test Instance and not the pointer.
  source.create = [] {
    if (!Instance) g_main = std::make_unique<MainTaskManager>();
  };
  source.clearInstance = [] { g_main.reset(); };
  source.finishTask = [](int32_t id) {
    if (Instance) Instance->FinishTask(id);
  };
  registry.Register(TaskType::Main, std::move(source));
  // The coordinator answers 99 and 999 once the main chapters are finished.
  registry.extras().mainChapterId = [] {
    return Instance && IsActive() ? Instance->GetCurrentChapterId() : kFinishedChapter;
  };
  registry.extras().mainGroupId = [] {
    return Instance && IsActive() ? Instance->GetCurrentGroupId() : MergeTaskManager::kFinishedGroup;
  };
}

}  // namespace lk

/*
 * Runs a chat as a growing list of line pointers. ShowDialog picks the entry and loads earlier
 * lines, GoToNext and OnClickSkip append more, and each refill makes the list call
 * OnScrollItemCell to fill and size its rows. The total of m_offset and m_index matches the size
 * of m_items, which the voice check relies on. StartBegin holds the first line back until
 * OnClickBegin, while StartFinish builds a flow that OnClickContinue steps through. The pointers
 * lead into the group's own data, so the group must stay alive and unchanged while the window uses
 * it.
 */
#include "tutorial/ui_dialog.h"

#include <algorithm>
#include <cmath>

#include "engine/layout.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/text_layout.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/animation_extensions.h"
#include "framework/app_extensions.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/localization_manager.h"
#include "home/user_room_manager.h"
#include "hud/hud_manager.h"
#include "shell/local_user.h"
#include "shell/windows/state_ui_access.h"
#include "tutorial/dialog_manager.h"
#include "ui/effect_base.h"
#include "ui/effect_manager.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::ChildComponent;
using window_parts::SetActive;

using AE = AppExtensions;
using Mode = UIWindowManager::WindowMode;
using DialogType = DialogSettingData::DialogType;
using HeadAnchor = DialogSettingData::HeadAnchor;

engine::LegacyAnimation* AnimOf(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr;
}

// Plays a clip and calls `done` when it ends; a clip or player that is missing ends at once, so
// the screen that waits on it always moves on.
void PlayThen(engine::Transform* on, const std::string& clip, std::function<void()> done) {
  engine::LegacyAnimation* anim = AnimOf(on);
  if (!anim) {
    GameDebug::Log(UIDialog::kTag, clip + " has no player: counted as played");
    done();
    return;
  }
  if (auto item = AnimationExtensions::CustomPlay(anim, clip))
    item->OnComplete(std::move(done)).Start();
  else
    done();
}

// The share of a bubble's width its text is measured in (see SpeakerHeight).
constexpr float kMeasureWidth = 0.96f;

}  // namespace

// Parts are looked up by child name and most uses test for null, so a renamed child drops its
// function instead of stopping the window. ButtonMask and Viewport both lead to GoToNext, and both
// close buttons share OnClickCloseBtn.
void UIDialog::OnCreate() {
  engine::Transform* root = transform();
  m_buttonMask = Find<engine::Button>("ButtonMask");
  m_viewport = Find<engine::Button>("Viewport");
  m_textTitle = Find<engine::Text>("TextTitle");
  m_buttonClose = Find<engine::Button>("ButtonClose");
  m_buttonExit = Find<engine::Button>("ButtonExit");
  m_textContinue = Find("TextContinue", root);
  m_buttonTop = Find<engine::Button>("ButtonTop");
  m_buttonSkip = Find<engine::Button>("ButtonSkip");
  m_list = Find<engine::RecyclingScrollRect>("ItemListView");
  m_finishImageRoot = Find("FinishImageRoot", root);
  m_finishImage = Find<engine::Image>("FinishImage");
  m_effectRoot = Find("EffectRoot", root);
  m_textFinishBg = Find("TextFinishBg", root);
  m_textFinish = Find<engine::Text>("TextFinish");
  m_buttonContinue = Find<engine::Button>("ButtonContinue");
  m_textButtonContinue = Find("TextButtonContinue", root);
  m_beginRoot = Find("BeginRoot", root);
  m_buttonBegin = Find<engine::Button>("ButtonBegin");
  m_textButtonBegin = Find("TextButtonBegin", root);
  for (int i = 0; i < 3; ++i) m_images[i] = Find<engine::Image>("Image" + std::to_string(i + 1));

  if (m_buttonMask) AddClickEvent(m_buttonMask, [this] { GoToNext(); });
  if (m_viewport) AddClickEvent(m_viewport, [this] { GoToNext(); });
  if (m_buttonClose) AddClickEvent(m_buttonClose, [this] { OnClickCloseBtn(); });
  if (m_buttonExit) AddClickEvent(m_buttonExit, [this] { OnClickCloseBtn(); });
  if (m_buttonSkip) AddClickEvent(m_buttonSkip, [this] { OnClickSkip(false); });
  if (m_buttonTop)
    AddClickEvent(m_buttonTop, [this] {
      if (m_list) m_list->ScrollToCell(0, kFastSpeed);
    });
  if (m_buttonContinue) AddClickEvent(m_buttonContinue, [this] { OnClickContinue(); });
  if (m_buttonBegin) AddClickEvent(m_buttonBegin, [this] { OnClickBegin(); });

  if (m_list) {
    m_pool = std::make_unique<ScrollCellPool>();
    if (engine::Transform* cell = Find("DialogCell", m_list->transform())) {
      // The pool is served from the template cell before the template is hidden; fillCell is set
      // afterwards and paints whichever pooled cell the list hands over.
      m_pool->Serve(*m_list, cell->gameObject(), 4);
      cell->gameObject()->SetActive(false);
    } else {
      GameDebug::LogError(kTag, "the line list has no cell template DialogCell");
    }
    m_list->fillCell = [this](engine::GameObject* c, int i) { OnScrollItemCell(c, i); };
  }
}

// Both checks come before the line state is touched, so a failed call leaves the previous group,
// entry and lines in place. Lines of entries before `index` become history and their number
// becomes m_offset. With index 2 after entries of 4 and 3 lines, m_items holds 7 pointers,
// m_offset is 7, and the first new line will be row 7.
bool UIDialog::ShowDialog(const DialogGroup* group, int32_t index, Mode mode, bool showAll) {
  m_isShowAll = showAll;
  m_showMode = mode;
  if (!group) {
    GameDebug::Log(kTag, "对话分组数据为空");
    return false;
  }
  const DialogSettingData::DialogData* data = group->FindDataByIndex(index);
  if (!data) {
    GameDebug::Log(
        kTag, "未找到指定索引的对话，分组ID:" + std::to_string(group->groupId) + " 索引：" + std::to_string(index));
    return false;
  }
  m_dialogGroup = group;
  m_dialogData = data;
  m_items.clear();
  for (int32_t e = 0; e < index; ++e)
    for (const DialogItem& line : group->datas[static_cast<size_t>(e)].contents) m_items.push_back(&line);
  m_offset = static_cast<int32_t>(m_items.size());
  m_index = 0;
  m_finishAudio = false;
  // The picture screen belongs only to a group's first entry, played normally, and only when its
  // first image is named. Otherwise the root is hidden explicitly, because the window may have
  // shown it on an earlier use.
  if (index == 0 && !showAll && !KsJson::IsBlank(group->beginData.image1)) {
    StartBegin();
  } else {
    m_isShowBegin = false;
    SetActive(m_beginRoot, false);
  }
  State::StateUI& ui = CurrentStateUI();
  if (mode == Mode::PopSub)
    ui.PopSub(this);
  else if (mode == Mode::Pop)
    ui.Pop(this);
  else
    ui.Show(this);
  return true;
}

int32_t UIDialog::LineCount() const { return m_dialogData ? static_cast<int32_t>(m_dialogData->contents.size()) : 0; }

void UIDialog::OnPreShow() {
  // Starts with no rows even when history is loaded; the first GoToNext or OnClickSkip refills the
  // list with history and new lines together.
  if (m_list) m_list->RefillCells(0);
  RefreshTitleAndButtons();
  // Remembers whether the HUD was up before hiding it, so OnHideOver brings back only a HUD that
  // this window took away.
  m_needShowHud = HudManager::IsAcitve();
  if (m_needShowHud) HudManager::Hide(nullptr);
  SetActive(m_finishImageRoot, false);
  SetActive(m_textButtonContinue, false);
  SetActive(m_textFinishBg, false);
  m_hasShowFinishImage = false;
  m_flow.reset();
  m_canNextFlow = m_isFinishFlow = false;
  // Must follow the resets above: the skip adds all lines and jumps straight to the last one, so a
  // show-all window opens already filled.
  if (m_isShowAll) OnClickSkip(true);
}

// The first line waits until the opening has ended. It is not added here in show-all mode, where
// OnPreShow added every line, nor behind the picture screen, where OnClickBegin adds it.
void UIDialog::OnShowOver() {
  if (!m_isShowAll && !m_isShowBegin) GoToNext();
}

// The entry's own title wins and the group's title fills in when it is blank. While lines remain,
// the continue hint and skip button show; after the last one the exit button replaces them. The
// picture screen hides all three.
void UIDialog::RefreshTitleAndButtons() {
  if (m_textTitle && m_dialogData && m_dialogGroup) {
    const std::string& key = KsJson::IsBlank(m_dialogData->title) ? m_dialogGroup->title : m_dialogData->title;
    m_textTitle->SetText(LocalizationManager::GetLocalizationStr(key));
  }
  const bool remain = m_index < LineCount();
  if (m_isShowBegin) {
    SetActive(m_textContinue, false);
    SetActive(m_buttonSkip, false);
    SetActive(m_buttonExit, false);
    return;
  }
  SetActive(m_textContinue, remain);
  SetActive(m_buttonSkip, remain);
  SetActive(m_buttonExit, !remain);
}

// Starting at the last old row keeps it in view while the new ones glide in. Going from 7 to 8
// lines, the list holds 8 rows, begins at row 6 and scrolls to row 7. With no earlier lines the
// start is clamped to row 0.
void UIDialog::RefillFrom(int32_t previousCount, float speed) {
  if (!m_list) return;
  const int32_t count = static_cast<int32_t>(m_items.size());
  m_list->RefillCells(count, std::max(previousCount - 1, 0));
  m_list->ScrollToCell(count - 1, speed);
}

// m_index counts the lines already shown, so it is also the position of the next one. It must be
// raised before the refill, since FillSpeaker uses it to recognise the newest row and
// RefreshTitleAndButtons uses it to see whether lines remain.
void UIDialog::GoToNext() {
  if (m_isShowBegin || !m_dialogData || m_index >= LineCount()) return;
  const int32_t previous = static_cast<int32_t>(m_items.size());
  m_items.push_back(&m_dialogData->contents[static_cast<size_t>(m_index)]);
  ++m_index;
  RefillFrom(previous, kNextLineSpeed);
  RefreshTitleAndButtons();
  // The entry animation plays only if the list already has a cell for the new row and that cell
  // has been filled once, which is when m_cells knows it.
  if (m_list)
    if (engine::GameObject* cell = m_list->CellAt(static_cast<int>(m_items.size()) - 1)) {
      auto it = m_cells.find(cell->GetInstanceID());
      if (it != m_cells.end() && it->second.showAnim) it->second.showAnim->Play();
    }
}

// Adds all remaining lines with a single refill. Since m_index ends at LineCount before the rows
// are filled, only the very last line can be voiced, not those skipped over.
void UIDialog::OnClickSkip(bool scrollAtOnce) {
  if (!m_dialogData || m_index >= LineCount()) return;
  const int32_t previous = static_cast<int32_t>(m_items.size());
  while (m_index < LineCount()) m_items.push_back(&m_dialogData->contents[static_cast<size_t>(m_index++)]);
  RefillFrom(previous, scrollAtOnce ? 0 : kFastSpeed);
  RefreshTitleAndButtons();
}

void UIDialog::OnScrollItemCell(engine::GameObject* cell, int32_t i) {
  if (!cell || i < 0 || i >= static_cast<int32_t>(m_items.size())) return;
  // Cells are reused for different rows, so their parts are looked up once per cell object and
  // kept under its instance id. Everything that depends on the line is set again on each fill,
  // including hiding the kinds of content the line does not use.
  auto [it, made] = m_cells.try_emplace(cell->GetInstanceID());
  UIItemCell& c = it->second;
  if (made) {
    engine::Transform* t = cell->transform();
    for (auto [half, name] : {std::pair{&c.left, "DialogCellLeft"}, std::pair{&c.right, "DialogCellRight"}}) {
      half->trans = UIWindow::Find(name, t);
      half->imageHeadBG = ChildComponent<engine::Image>(half->trans, "ImageHeadBG");
      half->imageHead = ChildComponent<engine::Image>(half->trans, "ImageHead");
      half->imageNameBG = ChildComponent<engine::Image>(half->trans, "ImageNameBG");
      half->textName = ChildComponent<engine::Text>(half->trans, "TextName");
      half->contentBG = UIWindow::Find("ImageContentBG", half->trans);
      half->contentGroup = ChildComponent<engine::LayoutGroup>(half->trans, "ImageContentBG");
      half->textContent = ChildComponent<engine::Text>(half->trans, "TextContent");
      half->textLayout = ChildComponent<engine::LayoutElement>(half->trans, "TextContent");
    }
    c.layout = cell->GetComponent<engine::LayoutElement>();
    c.taskCell = UIWindow::Find("TaskCell", t);
    c.pictureCell = UIWindow::Find("PictureCell", t);
    c.imagePicture = ChildComponent<engine::Image>(c.pictureCell, "ImagePicture");
    c.showAnim = cell->GetComponentInChildren<engine::LegacyAnimation>(true);
  }
  c.index = i;
  const DialogItem& line = *m_items[static_cast<size_t>(i)];
  const bool speaker = line.type == DialogType::Dialog;
  SetActive(c.left.trans, speaker && line.anchor == HeadAnchor::Left);
  SetActive(c.right.trans, speaker && line.anchor == HeadAnchor::Right);
  // Stays negative when no part supplies a height, and the cell then keeps the preferred height it
  // had.
  float height = -1;
  if (speaker) {
    UIItemCell::UIDialogCell& half = line.anchor == HeadAnchor::Left ? c.left : c.right;
    FillSpeaker(half, line, i);
    height = SpeakerHeight(half);
  }
  SetActive(c.taskCell, line.type == DialogType::Task);
  SetActive(c.pictureCell, line.type == DialogType::Picture);
  if (line.type == DialogType::Task && c.taskCell) height = c.taskCell->rectSize().y;
  if (line.type == DialogType::Picture) {
    AE::SetSprite(c.imagePicture, line.picture);
    if (c.pictureCell) height = c.pictureCell->rectSize().y;
  }
  if (c.layout && height >= 0) c.layout->preferredHeight = height;
}

float UIDialog::SpeakerHeight(UIItemCell::UIDialogCell& half) {
  const float own = half.trans ? half.trans->rectSize().y : 0;
  engine::Text* text = half.textContent;
  if (!text) return own;
  const engine::RectOffset pad = half.contentGroup ? half.contentGroup->padding : engine::RectOffset{};
  const float width =
      half.contentBG ? half.contentBG->rectSize().x - pad.left - pad.right : text->transform()->rectSize().x;
  // Measured a little narrower than the box: a line that only just fits at the design size can
  // break on a screen whose font is hinted to other pixel sizes, and then the bubble would cut it.
  const engine::TextExtent laid = engine::MeasureText(text->plainText(), text->shownFontSize(), text->lineSpacing,
                                                      text->fontStyle, text->wrap, width * kMeasureWidth);
  // Whole units, so the rows and the bubble's slices stand on whole pixels.
  const float textHeight = std::ceil(laid.height);
  if (half.textLayout) half.textLayout->preferredHeight = textHeight;
  // The bubble is laid out now, after the text's preferred height is set, so it does not keep the
  // size of the cell's previous line.
  if (half.contentBG) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(half.contentBG);
  return std::max(own, textHeight + pad.top + pad.bottom);
}

// Sprite and name keys are built from the line's head: a head `amy` gives `dialog_amy` and
// `amy_name`. The frames use the head's background id, or 1 when the settings are not loaded, as
// in `npc1_frame`.
void UIDialog::FillSpeaker(UIItemCell::UIDialogCell& half, const DialogItem& line, int32_t i) {
  AE::SetSprite(half.imageHead, "dialog_" + line.head);
  const int32_t id = DialogSettingData::Instance ? DialogSettingData::Instance->GetHeadBgID(line.head) : 1;
  AE::SetSprite(half.imageHeadBG, "npc" + std::to_string(id) + "_frame");
  AE::SetSprite(half.imageNameBG, "npc" + std::to_string(id) + "_name");
  if (half.textName) half.textName->SetText(LocalizationManager::GetLocalizationStr(line.head + "_name"));
  const std::string text = LocalizationManager::GetLocalizationStr(line.content);
  // A cell laid out again with the line it already shows is not voiced again.
  const bool fresh = !half.textContent || half.textContent->text() != text;
  // Voices only the newest row: with m_offset 7 and m_index 1 that is row 7, as 7 + 1 equals 7 +
  // 1. History scrolled back into view fails this test. Once the entry's last line has been
  // voiced, m_finishAudio blocks replays when a reused cell shows it again. The new text must be
  // set after this block, because `fresh` compares against the old one.
  if (!m_isShowAll && !m_finishAudio && i + 1 == m_offset + m_index && fresh) {
    DialogAudioManager::PlayDialogAudio(line.content, LocalizationManager::CurLanguage());
    if (m_index >= LineCount()) m_finishAudio = true;
  }
  if (half.textContent) half.textContent->SetText(text);
}

void UIDialog::OnUpdate() {
  if (m_list && m_list->content.get()) {
    const float position = m_list->content.get()->transform()->rect().anchoredPosition.y;
    // The top button is switched only when the list has moved, and appears beyond an offset of 30.
    // The picture screen overrides it below on each update.
    if (position != m_lastPosition) {
      m_lastPosition = position;
      SetActive(m_buttonTop, position > 30);
    }
  }
  if (m_isShowBegin) SetActive(m_buttonTop, false);
  if (m_flow) m_flow->Update();
}

// Back acts as a tap while lines remain and as the close button afterwards. During the picture
// screen GoToNext returns early, so back changes nothing there.
void UIDialog::OnBackKey() {
  if (m_index < LineCount())
    GoToNext();
  else
    OnClickCloseBtn();
}

// In a finished room with a closing picture, the first call starts that picture and returns, while
// the next one really closes. The flag is set before StartFinish so the picture comes at most once
// per opening; OnPreShow clears it. Without a user or room manager the room counts as unfinished.
void UIDialog::OnClickCloseBtn() {
  DialogAudioManager::StopDialogAudio();
  LocalUser* user = LocalUser::Current;
  const bool finished =
      user && UserRoomManager::Instance && UserRoomManager::Instance->IsFinishedRoom(user->CurrentViewRoomIndex);
  if (!m_hasShowFinishImage && finished && m_dialogGroup && !KsJson::IsBlank(m_dialogGroup->finishData.finishImg)) {
    m_hasShowFinishImage = true;
    StartFinish();
    return;
  }
  Close();
}

// The window must leave the way it entered: Normal was opened with Show and needs Hide, while both
// pop modes end with ClosePop.
void UIDialog::Close() {
  if (m_showMode == Mode::Normal)
    CurrentStateUI().Hide(this);
  else
    CurrentStateUI().ClosePop();
}

void UIDialog::OnHideOver() {
  // The completion is moved out and cleared before it runs, so it fires once, and one set from
  // inside the callback is not wiped afterwards.
  std::function<void()> done = std::move(m_onComplete);
  m_onComplete = nullptr;
  m_flow.reset();
  if (done) done();
  if (m_needShowHud) {
    m_needShowHud = false;
    HudManager::Show(nullptr);
  }
}

// Taps on the begin button count only after the opening clip ends, when m_isWaitHideBegin turns
// true and the button's label appears. If the clip or its player is missing, PlayThen reports the
// end at once and the button is ready immediately.
void UIDialog::StartBegin() {
  m_isShowBegin = true;
  m_isWaitHideBegin = false;
  SetActive(m_beginRoot, true);
  SetActive(m_textButtonBegin, false);
  const std::string* sprites[3] = {&m_dialogGroup->beginData.image1, &m_dialogGroup->beginData.image2,
                                   &m_dialogGroup->beginData.image3};
  for (int k = 0; k < 3; ++k) AE::SetSprite(m_images[k], *sprites[k]);
  PlayThen(m_beginRoot, "AniUIDialog_ShowBegin", [this] {
    m_isWaitHideBegin = true;
    SetActive(m_textButtonBegin, true);
  });
}

void UIDialog::OnClickBegin() {
  if (!m_isShowBegin || !m_isWaitHideBegin) return;
  // Must be cleared before the two calls below: with it set, RefreshTitleAndButtons hides the
  // buttons and GoToNext refuses to add the first line.
  m_isShowBegin = false;
  SetActive(m_beginRoot, false);
  RefreshTitleAndButtons();
  GoToNext();
}

// Queues the closing as steps: the picture, one step per text, then a final step that arms
// closing. With two texts there are four steps. The picture step moves on by itself, while each
// text step waits for a tap handled by OnClickContinue.
void UIDialog::StartFinish() {
  SetActive(m_finishImageRoot, true);
  auto* group = m_finishImageRoot ? m_finishImageRoot->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
  // The picture is invisible until its clip has ended or been counted as played; the callback then
  // sets full alpha.
  if (group) group->alpha = 0;
  AE::SetSprite(m_finishImage, m_dialogGroup->finishData.finishImg);
  m_canNextFlow = false;
  m_isFinishFlow = false;
  m_flow = std::make_unique<FlowManager>("UIDialog");
  FlowManager* flow = m_flow.get();
  flow->Begin("UIDialogShowFinish", FlowManager::ContextPriority::Normal);
  flow->Charge("ShowImage").Then([this, flow, group] {
    PlayThen(m_finishImageRoot, "AniUIDialog_ShowFinishImg", [this, flow, group] {
      if (group) group->alpha = 1;
      // The effect ends the step; without it (or its template) the step ends at once.
      if (!EffectManager::Instance || !GameBundleManager::GetPrefab("Effect_RoomComDialog")) {
        GameDebug::Log(kTag, "Effect_RoomComDialog is not there: the closing picture goes on at once");
        flow->GoToNextFlow();
        return;
      }
      auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("Effect_RoomComDialog");
      if (!effect) {
        flow->GoToNextFlow();
        return;
      }
      effect->SetTarget(m_effectRoot ? m_effectRoot->gameObject() : nullptr, true, false);
      effect->SetLocalPosition({0, 0, 0}).SetScale({100, 100, 0}).OnComplete([flow] { flow->GoToNextFlow(); });
      effect->Play();
    });
  });
  for (const std::string& key : m_dialogGroup->finishData.finishTexts) {
    // The key is copied into the step, because the step runs later than this loop. A tap is
    // accepted only after the text's clip has ended.
    flow->Charge("ShowText").Then([this, key] {
      SetActive(m_textFinishBg, true);
      if (m_textFinish) m_textFinish->SetText(LocalizationManager::GetLocalizationStr(key));
      engine::Transform* textRoot = Find("TextFinishRoot", transform());
      PlayThen(textRoot, "AniUIDialog_ShowFinishText", [this] {
        m_canNextFlow = true;
        SetActive(m_textButtonContinue, true);
      });
    });
  }
  flow->Charge("ShowContinue").Then([this] {
    m_canNextFlow = true;
    SetActive(m_textFinishBg, false);
    m_isFinishFlow = true;
  });
  flow->End();
}

// With no running flow a tap simply closes. Otherwise m_canNextFlow lets one tap through per step
// and is cleared before moving on, so a quick second tap cannot skip the next text while its clip
// plays.
void UIDialog::OnClickContinue() {
  if (!m_flow || !m_flow->IsRunning()) {
    Close();
    return;
  }
  if (!m_canNextFlow) return;
  if (m_isFinishFlow) {
    FlowManager* flow = m_flow.get();
    Close();
    // Close can lead to OnHideOver, which destroys the flow. The saved pointer is therefore only
    // compared, and the flow is advanced only if m_flow still owns it.
    if (m_flow.get() == flow) flow->GoToNextFlow();
    return;
  }
  m_canNextFlow = false;
  SetActive(m_textButtonContinue, false);
  m_flow->GoToNextFlow();
}

}  // namespace lk

// The developer panel: one window of buttons, inputs, toggles and drop-downs that change the
// player's state, trigger features, switch servers and A/B groups and move the game clock. It
// opens only in developer mode (the Tab key on the map, the version line of the HUD's setting
// page). Most actions close it; those whose effect needs a fresh start store their value and quit.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace lk {

class UIDevelop : public UIWindow {
 public:
  static constexpr const char* kTag = "UIDev";
  static constexpr const char* kNotJson = "输入的信息content不是json！请重新输入！";
  static constexpr const char* kNoOffset = "当前无时间偏移";
  static constexpr const char* kBubbleOn = "已开启泡泡测试";
  static constexpr const char* kBubbleOff = "已关闭泡泡测试";
  static constexpr const char* kToA = "切换为A用户";
  static constexpr const char* kToB = "切换为B用户";

  // A drop-down of this panel: a button whose "Label" shows the chosen option. A press opens its
  // list over the panel (its hidden "Template", one copy of the template's "Item" per option); a
  // tap on an item takes that option and reports it when it is another one, a tap beside the
  // list closes it.
  struct Dropdown {
    engine::Button* button = nullptr;
    engine::Text* label = nullptr;
    engine::GameObject* list = nullptr;  // "Template"
    engine::GameObject* item = nullptr;  // "Item", kept hidden
    engine::GameObject* blocker = nullptr;
    std::vector<engine::GameObject*> items;  // one a option shown, reused
    std::vector<std::string> options;
    int value = -1;
    std::function<void(int)> onValueChanged;
    void SetOptions(std::vector<std::string> o);
    void SetValueWithoutNotify(int v);
    // Binds the button and the list's parts; `panel` owns the click events.
    void Bind(UIDevelop& panel, engine::Button* dropdownButton);
    void Show();
    void Hide();
    bool Shown() const;
    void Select(int index);

   private:
    UIDevelop* panel_ = nullptr;
  };

  std::string GetUIName() override { return "UIDevelop"; }
  void OnCreate() override;
  void OnPreShow() override;

  void RefreshBubble();
  void RefreshIDFA();
  void InitUserAB();
  void InitEventAB();
  void SkipMinutes();
  void RankingAddExp();
  void ResetRanking();
  void RankingRankingAddUser();
  void ClearRankingCloud();
  void RankingUpload();

  // The rules behind the controls, callable without the window.
  enum class Currency { Diamond, Coin, Star };
  // Below 1 spends -n; otherwise adds min(n, 100000), or only 1 above 100000 held; source "Dev".
  static void ApplyCurrency(Currency currency, int32_t n);
  // Sets the hearts to `count` (ends infinite energy first).
  static void WriteHeart(int32_t count);
  // Sends a reward code typed as a JSON record; false (logged) when the text is refused or
  // developer mode is off, and nothing is sent.
  static bool ReissueReward(const std::string& text);
  // Applies another player's whole save; refused (logged) outside developer mode.
  static bool LoadUserData(const std::string& userId);
  // Decimal integer of a typed text; 0 when it is not one. `ok` says whether it was one.
  static int32_t ParseNumber(std::string_view text, bool* ok = nullptr);
  // Stores a value and quits, for changes that take effect at the next start.
  static inline std::function<void()> QuitForTests;

  // Controls, found by child name at creation.
  std::vector<std::string> boundControls;
  std::vector<std::string> missingControls;
  engine::Text* bubbleText = nullptr;
  engine::Text* purchaseCountText = nullptr;
  engine::Toggle* toggleAds = nullptr;
  engine::Toggle* toggleHighANR = nullptr;
  engine::Text* textIDFA = nullptr;
  engine::Text* textIDFAState = nullptr;
  engine::Button* buttonCloseDevelopMode = nullptr;
  engine::Text* abUserText = nullptr;
  engine::Text* skipTimeText = nullptr;
  engine::InputField* inputSkipMinutes = nullptr;
  engine::InputField* inputRankingExp = nullptr;
  engine::InputField* inputRankingUser = nullptr;
  engine::InputField* inputRankingScore = nullptr;
  Dropdown bundleServer;
  Dropdown userAB, eventAB;
  engine::InputField* inputUserAB = nullptr;
  engine::InputField* inputEventAB = nullptr;
  std::vector<std::string> userTests, eventTests;

 private:
  template <typename T>
  T* Bind(std::string_view name);
  engine::InputField* Input(std::string_view name) { return Bind<engine::InputField>(name); }
  void OnButton(std::string_view name, std::function<void()> action);
  void OnToggle(std::string_view name, std::function<void(bool)> action);
  static std::string TextOf(engine::InputField* field);
  void Close();
  static void Quit();
  void InitAB(Dropdown& dropdown, engine::InputField* input, std::vector<std::string>& tests, bool user);
  void SetAB(Dropdown& dropdown, engine::InputField* input, const std::vector<std::string>& tests);
};

}  // namespace lk

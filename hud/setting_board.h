// The HUD's setting page (page 4): the sound, music and vibration switches, the entries to support,
// language, cloud save and account deletion, the privacy link and the version line, which opens
// the developer panel in developer mode. The switches' values live with the application (sound,
// music: the save store) and the haptics switch (the preference store); the board only shows them.
#pragma once

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class ISettingBoard;

class SettingBoard {
 public:
  static constexpr const char* kVibrationKey = "VibrationOpen";

  // Finds the controls under `board`, wires them, writes the version line once and refreshes.
  static void OnCreate(engine::Transform* board);
  static void RefreshBtn();
  // After a social login succeeded or failed.
  static void Refresh() { RefreshBtn(); }
  // The page as the cloud-save prompt refreshes it after a sign-in.
  static ISettingBoard& SignInPage();

  static void OnSoundClick();
  static void OnMusicClick();
  static void OnVibrationClick();
  static void OnSaveProgressClick();
  static void OnPrivacyClick();
  static void OnVersionClick();

  static void ResetForTests();

  static inline engine::Transform* trans = nullptr;
  static inline engine::Button* m_soundBtn = nullptr;
  static inline engine::Button* m_musicBtn = nullptr;
  static inline engine::Button* m_supportBtn = nullptr;
  static inline engine::Button* m_languageBtn = nullptr;
  static inline engine::Button* m_devBtn = nullptr;
  static inline engine::Button* m_vibrationBtn = nullptr;
  static inline engine::Text* m_versionText = nullptr;
  static inline engine::Transform* m_closeSoundLine = nullptr;
  static inline engine::Transform* m_closeMusicLine = nullptr;
  static inline engine::Transform* m_closeVibrationLine = nullptr;
  static inline engine::Image* m_musicImg = nullptr;
  static inline engine::Image* m_soundImg = nullptr;
  static inline engine::Image* m_vibrationImg = nullptr;
  static inline engine::Button* m_buttonSaveProgress = nullptr;
  static inline engine::Button* buttonPrivacy = nullptr;
  static inline engine::Button* m_butonDeleteProcess = nullptr;
};

}  // namespace lk

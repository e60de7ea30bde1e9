// The settings page's buttons that open the system windows: the language picker, the contact
// window and the account deletion. The page's switches, cloud-save button, version line and
// privacy link are the setting board's (hud/setting_board.h).
#pragma once

namespace engine {
class Transform;
}

namespace lk {

void BindSettingBoardWindows(engine::Transform* settingBoard);

}  // namespace lk

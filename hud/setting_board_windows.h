// The settings page's buttons that open the system windows: the language picker, the contact
// window, the cloud-save prompt and the account deletion. The page's switches, version line and
// privacy link come with the rest of the page.
#pragma once

namespace engine {
class Transform;
}

namespace lk {

void BindSettingBoardWindows(engine::Transform* settingBoard);

}  // namespace lk

// The story dialogs in the game: their record joins the settings load, the profile's save writes
// their progress, and the build window, the build flow and the language window reach the dialogs
// and their voices. The dialog manager itself is made by the start managers.
#pragma once

namespace lk {
void RegisterStoryDialogs();
}

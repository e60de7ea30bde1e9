// The story dialogs in the game: their record joins the settings load, the start managers make
// the dialog manager after the profile, the profile's save writes its progress, and the build
// window, the build flow and the language window reach the dialogs and their voices.
#pragma once

void RegisterStoryDialogs();

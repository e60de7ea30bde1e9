// The rooms as the map state and the loading window load them, with the story dialogs that belong
// to each room: the room's bundles and atlas, its order, its enter-room dialog and the dialog
// voices of the language in use.
#pragma once

namespace lk {
void RegisterRoomLoading();
}

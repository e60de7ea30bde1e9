// The HUD's page boards and the main page's feature buttons, as the HUD manager drives them.
#pragma once

namespace lk {
// Provides Seam<IHudPages>; safe to call more than once.
void RegisterHudPages();
}  // namespace lk

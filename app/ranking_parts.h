// The seasonal ranking in the game: its settings records, its manager made by the start managers
// and ticked by the map, its windows, the HUD's ranking button and its analytics events.
#pragma once

void RegisterRankingParts();

/*
 * Answers each bubble question by asking the registered later-rules object first and falling back
 * to the current bubble settings record. The seam is looked up on every call and nothing is
 * cached, so registering or removing the object takes effect at the next question. A registered
 * object answers alone: its result is never combined with the settings.
 */
#include "board/bubble_rules.h"

#include "board/config/new_bubble_setting_data.h"
#include "board/main_road_seams.h"

namespace lk {

bool BubbleRules::CanGen(int32_t groupId) {
  if (Seam<IBoardLaterRules>::Find()) return Seam<IBoardLaterRules>::Find()->BubbleCanGen(groupId);
  return NewBubbleSettingData::Current().canGenBubbleGroup.CanGen(groupId);
}
bool BubbleRules::NeedGenBubble(int32_t value, int32_t level, bool test) {
  if (Seam<IBoardLaterRules>::Find()) return Seam<IBoardLaterRules>::Find()->NeedGenBubble(value, level, test);
  return NewBubbleSettingData::Current().NeedGenBubble(value, level, test);
}
int32_t BubbleRules::GetBubbleType(int32_t value, bool test) {
  if (Seam<IBoardLaterRules>::Find()) return Seam<IBoardLaterRules>::Find()->GetBubbleType(value, test);
  // The settings answer with their own type, so it is cast to the plain integer that the seam also
  // returns.
  return static_cast<int32_t>(NewBubbleSettingData::Current().GetBubbleType(value, test));
}
int32_t BubbleRules::BubbleExistTime() {
  if (Seam<IBoardLaterRules>::Find()) return Seam<IBoardLaterRules>::Find()->BubbleExistTime();
  return NewBubbleSettingData::Current().bubbleExistTime;
}
int32_t BubbleRules::CanWatchBubbleCost() {
  if (Seam<IBoardLaterRules>::Find()) return Seam<IBoardLaterRules>::Find()->CanWatchBubbleCost();
  return NewBubbleSettingData::Current().canWatchBubbleCost;
}

}  // namespace lk

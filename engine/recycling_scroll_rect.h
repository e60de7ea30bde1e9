// A scrolling list that shows long lists with a few cell objects: only the rows in view (plus one
// on each side) have a cell; a row scrolling in takes a cell from the cell source, a row leaving
// gives it back, and so does every row when the list is refilled or cleared. Rows are of one size
// (the cell template's rectangle) laid out from the top (vertical) or the left (horizontal).
#pragma once
#include <functional>
#include <vector>

#include "engine/ui_scroll_rect.h"

namespace engine {

class RecyclingScrollRect : public ScrollRect {
 public:
  // Where cells come from and go back to; without a source the list shows nothing.
  std::function<GameObject*()> takeCell;
  std::function<void(GameObject*)> returnCell;
  // Fills a cell for row `index` (it is already placed).
  std::function<void(GameObject*, int)> fillCell;
  Vector2 cellSize{100, 100};
  float spacing = 0;

  const char* TypeName() const override { return "RecyclingScrollRect"; }
  std::unique_ptr<Component> Clone() const override;
  void OnDisable() override;

  int totalCount() const { return totalCount_; }
  // Sizes the content for `count` rows, scrolls to the start and refills the rows in view.
  void RefillCells(int count);
  // Gives every cell back.
  void ClearCells();
  // Takes and returns cells for the rows that came into or left the view.
  void UpdateCells();
  // The cell showing row `index`, or nullptr.
  GameObject* CellAt(int index) const;
  int cellCount() const { return static_cast<int>(rows_.size()); }

 private:
  struct Row {
    int index;
    Ref<GameObject> cell;
  };
  void Place(GameObject* cell, int index) const;
  int totalCount_ = 0;
  std::vector<Row> rows_;
  Event<void(Vector2)>::Handle valueHandle_ = 0;
};

}  // namespace engine

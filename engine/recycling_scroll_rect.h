// A scrolling list that shows long lists with a few cell objects: only the rows in view (plus one
// on each side) have a cell; a row scrolling in takes a cell from the cell source, a row leaving
// gives it back, and so does every row when the list is refilled or cleared. Rows are laid out
// from the top (vertical) or the left (horizontal), each as long as the cell template's rectangle
// unless the cell filled for it asks for its own length with a LayoutElement's preferred height
// (vertical) or width (horizontal): rows not filled yet count with the template's length.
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
  // Sizes the content for `count` rows, scrolls to the start and refills the rows in view. Row
  // lengths learnt from earlier fills are kept for the rows that remain.
  void RefillCells(int count);
  // The same, filling from row `startIndex`: the content stays where it stands when that row is in
  // view, else it moves so that the row stands at the view's start (as far as the content lets it).
  void RefillCells(int count, int startIndex);
  // Gives every cell back.
  void ClearCells();
  // Takes and returns cells for the rows that came into or left the view.
  void UpdateCells();
  // The cell showing row `index`, or nullptr.
  GameObject* CellAt(int index) const;
  int cellCount() const { return static_cast<int>(rows_.size()); }
  // The length of row `index` along the scroll axis as known now.
  float RowLength(int index) const;
  // Where row `index` starts, measured from the content's start.
  float RowStart(int index) const;

  // Moves the content until row `index` stands at the start of the view, or the content's end
  // reaches the view's end first. `speed` in content units a second; 0 or less jumps at once. A
  // drag stops the move; a new call replaces it.
  void ScrollToCell(int index, float speed);
  bool isScrollingToCell() const { return gliding_; }
  // The glide to a cell while one runs, else the plain scrolling (ScrollRect::Tick); the animation
  // system calls this one for a recycling list.
  void Tick(float dt);

 private:
  struct Row {
    int index;
    Ref<GameObject> cell;
  };
  void Place(GameObject* cell, int index) const;
  // Takes the length the filled cell asks for; true when it changed the row's length.
  bool Measure(GameObject* cell, int index);
  float ContentLength() const;
  void ResizeContent();
  // The content position (its offset along the axis) that puts row `index` at the view's start.
  float OffsetFor(int index) const;
  float CurrentOffset() const;
  void SetOffset(float offset);
  int totalCount_ = 0;
  std::vector<float> lengths_;  // per row; < 0 while unknown
  std::vector<Row> rows_;
  Event<void(Vector2)>::Handle valueHandle_ = 0;
  bool gliding_ = false;
  int glideIndex_ = 0;
  float glideSpeed_ = 0;
};

}  // namespace engine

/*
 * Works out where each column and header of the list goes, as arithmetic on slots and boxes with
 * no drawing. PositionFields needs two passes: the first gives the data columns their left edges,
 * the second reads those edges to centre the group headers. The box functions then cut a row down
 * to a cell, and a cell to its square or bar.
 */
#include "ui/fieldlayout.h"

#include <algorithm>

namespace ui {

namespace {

constexpr int kGroupHeaders[] = {200, 210, 220, 230};
constexpr int kGroupSpan = 10;         // a group header g covers g + 1 to g + 10
constexpr int kSeparatorOffset = 200;  // the separator of group g is g + 200
constexpr int kStateNames = 144;

FieldSlot* Find(std::vector<FieldSlot>& fields, int id) {
  auto it = std::find_if(fields.begin(), fields.end(), [id](const FieldSlot& f) { return f.id == id; });
  return it == fields.end() ? nullptr : &*it;
}

void Place(FieldSlot& field, int pos, int listWidth) {
  // The test takes the bare width, without a column's extra pixel: 60 wide at 40 is hidden in a
  // list 100 wide and shown in one of 101.
  field.visible = pos + field.width < listWidth;
  field.pos = pos;
}

}  // namespace

int FieldWidth(const FieldSlot& field) {
  if (field.header) return field.width;
  return field.enabled ? field.width + 1 : 0;
}

bool CountsAsColumn(const FieldSlot& field) { return field.enabled && !field.header; }

void PositionFields(std::vector<FieldSlot>& fields, int listWidth) {
  int pos = 0;
  for (FieldSlot& field : fields) {
    Place(field, pos, listWidth);
    // A disabled column still gets the running position but adds nothing, so a group with all its
    // columns disabled has start equal to end below.
    if (CountsAsColumn(field)) pos += FieldWidth(field);
  }
  for (int group : kGroupHeaders) {
    FieldSlot* header = Find(fields, group);
    if (!header) break;
    const FieldSlot* first = Find(fields, group + 1);
    const FieldSlot* next = Find(fields, group + kGroupSpan + 1);
    if (!first || !next) break;
    const int start = first->pos, end = next->pos;
    // The shift rounds down for a negative spare too: a header 31 wide over 100 to 180 lands at
    // 124, over an empty span at 100 it lands at 84.
    Place(*header, start + ((end - start - FieldWidth(*header)) >> 1), listWidth);
    if (FieldSlot* separator = Find(fields, group + kSeparatorOffset)) Place(*separator, end, listWidth);
  }
}

Box FieldRect(const Box& item, const FieldSlot& field) {
  Box r;
  r.left = item.left + field.pos;
  r.top = item.top;
  r.right = r.left + FieldWidth(field);
  r.bottom = item.bottom - 1;
  return r.Inflated(-1, -1);
}

Box StatusSquare(const Box& cell) {
  Box r = cell;
  r.left += 1;
  r.right = r.left + r.Height();
  return r;
}

Box PercentBarRect(const Box& cell, const Box& item) {
  Box r = cell;
  r.left += 1;
  r.right = item.right - 1;
  return r;
}

std::string CountText(unsigned long count) { return std::to_string(count); }

std::string ErrorsText(unsigned long errors) { return errors > 0 ? CountText(errors) : std::string(); }

// The minimum is taken before the cast, so a huge value can't turn negative as an int.
int ClampPercent(unsigned long percent) { return static_cast<int>(std::min<unsigned long>(percent, 100)); }

BarSplit SplitBar(const Box& bar, int percent, int textWidth, int textHeight) {
  const int width = std::max(0, bar.Width());
  percent = std::clamp(percent, 0, 100);
  // For 50 pixels at 33 percent: (1650 + 50) / 100 = 17.
  const int filled = (width * percent + 50) / 100;  // rounded to the nearest pixel
  BarSplit split;
  split.done = {bar.left, bar.top, bar.left + filled, bar.bottom};
  split.left = {bar.left + filled, bar.top, bar.right, bar.bottom};
  if (filled == 0) split.done = {};
  // Rounding can fill the bar before 100: 10 pixels at 96 percent give 1010 / 100 = 10. A bar of
  // no width clears both parts.
  if (filled >= width) split.left = {};
  split.textX = bar.left + ((bar.Width() - textWidth) >> 1);
  split.textY = bar.top + ((bar.Height() - textHeight) >> 1);
  return split;
}

StateLook LookOf(JobState state) {
  switch (state) {
    case jsDeleted: return {SquareColour::kDeleted, 'D', LetterColour::kWhite, kStateNames + jsDeleted};
    case jsProcessing: return {SquareColour::kProcessing, 'P', LetterColour::kBlack, kStateNames + jsProcessing};
    case jsWaiting: return {SquareColour::kWaiting, 'W', LetterColour::kWhite, kStateNames + jsWaiting};
    case jsComplete: return {SquareColour::kComplete, 'C', LetterColour::kWhite, kStateNames + jsComplete};
    case jsStopped: return {SquareColour::kStopped, 'S', LetterColour::kBlack, kStateNames + jsStopped};
    case jsErrored: return {SquareColour::kErrored, 'E', LetterColour::kWhite, kStateNames + jsErrored};
    default: return {SquareColour::kBlack, '?', LetterColour::kRed, kStateNames};
  }
}

}  // namespace ui

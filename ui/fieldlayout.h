#pragma once
// The columns of the job status list as pure functions: laying the fields
// out from left to right, the cell of a field in a row, the status square,
// the split of the percent bar, and the look of each job state.
#include <cstdint>
#include <string>
#include <vector>

#include "job/jobstate.h"
#include "ui/box.h"

namespace ui {

// One field as the layout sees it. A data column takes its width plus one
// pixel when it is enabled and no room when it is not; a header field
// (group header or separator) only places its control and never counts as
// an enabled column.
struct FieldSlot {
  int id = 0;
  int width = 0;        // the header control's width
  bool header = false;
  bool enabled = true;
  int pos = 0;          // left edge, from the list's client left edge
  bool visible = true;  // inside the list's client width
};

// The room the field takes in a row.
int FieldWidth(const FieldSlot& field);
// True for an enabled data column (what the row draws and the grid lines).
bool CountsAsColumn(const FieldSlot& field);

// Lays the fields out in container order: each at the running position,
// which enabled columns advance by their width; a field is visible when its
// right edge lies strictly inside `listWidth`. Then each group header g
// (200, 210, 220, 230) is centred over the span from field g + 1 to field
// g + 11 and its separator g + 200 placed where that span ends. A group
// whose fields are missing stops the centring.
void PositionFields(std::vector<FieldSlot>& fields, int listWidth);

// The field's cell in the row `item`: inside the grid lines.
Box FieldRect(const Box& item, const FieldSlot& field);
// The status square of a cell: one pixel in, as wide as it is high.
Box StatusSquare(const Box& cell);
// The percent bar of the cell: one pixel in, reaching to the row's right edge.
Box PercentBarRect(const Box& cell, const Box& item);

// A count as its column shows it: the whole unsigned value in decimal.
std::string CountText(unsigned long count);
// The Errors column: blank only when there is no errored task.
std::string ErrorsText(unsigned long errors);

// The percent as drawn: 0 to 100.
int ClampPercent(unsigned long percent);

// The percent bar: the done part from the left, the rest, and the text's
// top left, centred (half the floor of the spare room, so a text wider than
// the bar stays centred).
struct BarSplit {
  Box done;   // empty when nothing is done
  Box left;   // empty when all is done
  int textX = 0, textY = 0;
  bool operator==(const BarSplit&) const = default;
};
// `percent` 0 to 100; the text measures textWidth by textHeight.
BarSplit SplitBar(const Box& bar, int percent, int textWidth, int textHeight);

// The colours of a job state's square and letter.
enum class SquareColour { kDeleted, kProcessing, kWaiting, kComplete, kStopped, kErrored, kBlack };
enum class LetterColour { kWhite, kBlack, kRed };
struct StateLook {
  SquareColour square;
  char letter;
  LetterColour letterColour;
  int nameString;  // the state's name in the string table
};
StateLook LookOf(JobState state);

}  // namespace ui

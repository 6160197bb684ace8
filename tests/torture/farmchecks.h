#pragma once
// What a finished farm run left on the drive, checked against what the job
// asked for. Each check returns what is wrong, or empty.
#include <map>
#include <set>
#include <string>

// The newest formatted log of `job` in `logsDir` (JOB.NNN), or empty when
// there is none yet.
std::string FormattedLogPath(const std::string& logsDir, const std::string& job);

// `dir` holds the pictures indx0001.ppm to indx<frames>.ppm, each a whole
// PPM, and nothing else but the hidden temporary files (".indx0001.ppm.XXXXXX")
// of writes an agent killed half way left, counted in `leftovers`.
std::string CheckDelivered(const std::string& dir, unsigned frames, unsigned& leftovers);

// The Frames column of the render summary in the formatted log `text` adds
// up to `renderTasks`, every row naming one of `nodes`.
std::string CheckRenderSummary(const std::string& text, unsigned renderTasks, const std::set<std::string>& nodes);

// A directory and everything under it: relative path to type, size, time and content.
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot SnapshotTree(const std::string& dir);
// The first difference of two snapshots, or empty.
std::string CompareTrees(const TreeSnapshot& before, const TreeSnapshot& after);

/*
 * Checks what a farm run left on disk: the delivered pictures, the formatted log's render summary
 * and whether a directory tree stayed as it was. The checks return a text naming the first fault
 * they meet, and an empty string means none was found. A log is first located by FormattedLogPath,
 * and its text then goes to CheckRenderSummary. For the tree, SnapshotTree is called before and
 * after the run and CompareTrees sets the two results against each other.
 */
#include "tests/torture/farmchecks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "tools/vlnode/image.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsLogNumber(const std::string& ext) {
  // The extension comes with its dot, so ".007" has four characters and the digits start at the
  // second.
  return ext.size() == 4 && std::all_of(ext.begin() + 1, ext.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string FormattedLogPath(const std::string& logsDir, const std::string& job) {
  std::string newest;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(logsDir, ec)) {
    const fs::path& path = entry.path();
    // Comparing as text is enough to find the highest number, because the candidates differ only
    // in three digits padded with zeros: ".009" sorts before ".010".
    if (path.stem() == job && IsLogNumber(path.extension().string()) && path.string() > newest)
      newest = path.string();
  }
  return newest;
}

std::string CheckDelivered(const std::string& dir, unsigned frames, unsigned& leftovers) {
  std::set<std::string> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) found.insert(entry.path().filename().string());
  for (unsigned f = 1; f <= frames; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "indx%04u.ppm", f);
    // Each name accounted for is taken out of the set, so whatever remains at the end doesn't
    // belong there.
    if (!found.erase(name)) return std::string("goal frame ") + name + " not delivered";
    Image picture;
    if (!DecodePpm(ReadAll(fs::path(dir) / name), picture)) return std::string("delivered ") + name + " is no whole picture";
    const std::string temporary = std::string(".") + name + ".";
    // The set is sorted, so all names with this prefix stand together, starting at lower_bound.
    for (auto it = found.lower_bound(temporary); it != found.end() && it->rfind(temporary, 0) == 0;) {
      // A temporary name ends in exactly six more characters. One of another length stays in the
      // set and is reported as a stray file.
      if (it->size() != temporary.size() + 6) break;
      it = found.erase(it);
      ++leftovers;
    }
  }
  return found.empty() ? std::string() : "the store holds " + *found.begin() + " besides the frames";
}

std::string CheckRenderSummary(const std::string& text, unsigned renderTasks, const std::set<std::string>& nodes) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && line.rfind("Render Summary:", 0) != 0) {
  }
  // The stream is in a failed state only when the loop ran out of lines without meeting the
  // heading.
  if (!in) return "the formatted log has no render summary";
  // A blank line, the column heads, then one row per node up to a blank line.
  while (std::getline(in, line) && line.rfind("Node", 0) != 0) {
  }
  unsigned sum = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    std::istringstream row(line);
    std::string node;
    unsigned frames = 0;
    if (!(row >> node >> frames)) return "render summary row '" + line + "' unreadable";
    if (!nodes.count(node)) return "render summary names " + node + ", no rendering agent";
    sum += frames;
  }
  if (sum != renderTasks)
    return "render summary counts " + std::to_string(sum) + " frames, the job has " + std::to_string(renderTasks) +
           " render tasks";
  return {};
}

namespace {

// Type and permissions, size, modification time and, of a file, the content.
std::string Facts(const fs::path& path) {
  // lstat describes a symbolic link itself, so a link put in place of a file shows up as a change.
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "gone";
  std::string facts = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                      std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  if (S_ISREG(st.st_mode)) facts += " " + ReadAll(path);
  return facts;
}

}  // namespace

TreeSnapshot SnapshotTree(const std::string& dir) {
  // The directory's own entry is ".", as the walk below yields only what lies inside it.
  TreeSnapshot tree{{".", Facts(dir)}};
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    tree[fs::relative(it->path(), dir).string()] = Facts(it->path());
  return tree;
}

std::string CompareTrees(const TreeSnapshot& before, const TreeSnapshot& after) {
  for (const auto& [path, facts] : before) {
    auto found = after.find(path);
    if (found == after.end()) return path + " went";
    if (found->second != facts) return path + " changed";
  }
  for (const auto& [path, facts] : after)
    if (!before.count(path)) return path + " appeared";
  return {};
}

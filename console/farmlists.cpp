/*
 * Turns the job and node containers into plain rows, then prints the rows as tab-separated text or
 * JSON. JobRows and NodeRows copy what they need, so the printers touch no job or node and both
 * formats show the same values.
 */
#include "console/farmlists.h"

#include <nlohmann/json.hpp>

#include <ostream>

#include "base/namekey.h"
#include "job/jobcont.h"
#include "node/nodecont.h"
#include "platform/strings.h"

namespace {

using nlohmann::json;

// One line of `document`. Names come from files other programs wrote: bytes
// that are no UTF-8 are shown as U+FFFD rather than failing the answer.
void PrintJson(const json& document, std::ostream& out) {
  // The indent of -1 keeps the document on one line, and false leaves valid UTF-8 unescaped.
  out << document.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

template <typename T>
json OrNull(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

}  // namespace

std::vector<JobRow> JobRows() {
  std::vector<JobRow> rows;
  for (long i = 0; i < Jobs.lCount; ++i) {
    const Job* job = Jobs.GetPtr(i);
    // State names stand in the text table in state order from entry 144: state 2 reads entry 146,
    // so the two orders must change together.
    rows.push_back({job->szName, platform::TableText(144 + job->State), job->GetFramesQueued(),
                    job->GetFramesRendered(), job->lErrors(), job->GetPercentDone()});
  }
  return rows;
}

std::vector<NodeRow> NodeRows() {
  std::vector<NodeRow> rows;
  for (const Node* node = Nodes.Head(); node; node = Nodes.Next(node)) {
    if (node->bDisconnecting) continue;  // gone at the end of this cycle
    NodeRow row{node->szName, platform::TableText(node->StateString()), node->wRating, {}, {},
                static_cast<unsigned>(node->bPercent), {}};
    // The name is read through pJob, so the flag alone is not enough; otherwise job and frame both
    // stay empty.
    if (node->bHasTask && node->pJob) {
      row.job = node->pJob->szName;
      row.frame = node->task.lIndex;
    }
    const std::uint64_t key = FoldedNameKey(node->szName);
    for (long i = 0; i < Jobs.lCount; ++i) {
      const Job* job = Jobs.GetPtr(i);
      // A job that has barred no node is passed over without looking up the key.
      if (job->BarredNodes() != 0 && job->NodeBarred(key)) row.barredFrom.push_back(job->szName);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void PrintJobLines(const std::vector<JobRow>& rows, std::ostream& out) {
  for (const JobRow& r : rows)
    out << r.name << '\t' << r.state << '\t' << r.queued << '\t' << r.rendered << '\t' << r.errors << '\t'
        << r.percent << '\n';
}

void PrintNodeLines(const std::vector<NodeRow>& rows, std::ostream& out) {
  for (const NodeRow& r : rows) {
    out << r.name << '\t' << r.state << '\t' << r.rating << '\t' << r.job.value_or("") << '\t';
    // This tests whether a frame is present, not its value, so frame index 0 is printed.
    if (r.frame) out << *r.frame;
    out << '\t' << r.percent;
    // The first name follows a tab and later ones a comma; with no names the column's tab is left
    // out too.
    for (std::size_t n = 0; n < r.barredFrom.size(); ++n) out << (n ? ',' : '\t') << r.barredFrom[n];
    out << '\n';
  }
}

void PrintJobsJson(const std::vector<JobRow>& rows, std::ostream& out) {
  json jobs = json::array();
  for (const JobRow& r : rows)
    jobs.push_back({{"name", r.name}, {"state", r.state}, {"queued", r.queued}, {"rendered", r.rendered},
                    {"errors", r.errors}, {"percent", r.percent}});
  PrintJson({{"jobs", jobs}}, out);
}

void PrintNodesJson(const std::vector<NodeRow>& rows, std::ostream& out) {
  json nodes = json::array();
  for (const NodeRow& r : rows) {
    json node = {{"name", r.name}, {"state", r.state}, {"rating", r.rating}, {"job", OrNull(r.job)},
                 {"frame", OrNull(r.frame)}, {"percent", r.percent}};
    if (!r.barredFrom.empty()) node["barred"] = r.barredFrom;
    nodes.push_back(std::move(node));
  }
  PrintJson({{"nodes", nodes}}, out);
}

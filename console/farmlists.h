#pragma once
// The console's lists of jobs and nodes, read from the containers once and
// printed as tab-separated lines or as one JSON document.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct JobRow {
  std::string name;
  std::string state;  // as the status window names it ("Waiting", ...)
  unsigned long queued = 0, rendered = 0;
  std::uint32_t errors = 0;
  unsigned long percent = 0;
};

struct NodeRow {
  std::string name;
  std::string state;  // as the node window names it ("PROCESSING", ...)
  std::uint16_t rating = 0;
  std::optional<std::string> job;     // the job of the task it works on
  std::optional<std::uint32_t> frame; // that task's frame index
  unsigned percent = 0;
  std::vector<std::string> barredFrom;  // jobs that give it no more tasks
};

// Every job in container order.
std::vector<JobRow> JobRows();
// Every node that is not being disconnected, in container order.
std::vector<NodeRow> NodeRows();

// NAME STATE QUEUED RENDERED ERRORS PERCENT, tab-separated, one line a job.
void PrintJobLines(const std::vector<JobRow>& rows, std::ostream& out);
// NAME STATE RATING JOB FRAME PERCENT, tab-separated, one line a node; JOB
// and FRAME empty when it has no task; then, only for a node that jobs
// have barred after its errors in a row, BARRED: their names, comma-separated.
void PrintNodeLines(const std::vector<NodeRow>& rows, std::ostream& out);
// {"jobs":[{"name":..,"state":..,"queued":..,"rendered":..,"errors":..,"percent":..},..]}
// on one line.
void PrintJobsJson(const std::vector<JobRow>& rows, std::ostream& out);
// {"nodes":[{"name":..,"state":..,"rating":..,"job":..,"frame":..,"percent":..},..]}
// on one line; job and frame are null when the node has no task; a node
// that jobs have barred also has "barred":[names..].
void PrintNodesJson(const std::vector<NodeRow>& rows, std::ostream& out);

#pragma once
// The log an agent keeps of each task it runs a command for, in the shared
// directory beside the task's job (JOB/TASKLOGS/proc0-frame7.log): the
// command line, how it ended and the last lines of its output, so that the
// master can show why a task failed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of output a task log keeps.
inline constexpr std::size_t kTaskLogLines = 200;

// The last `lines` lines of `text` (all of it when it has no more).
std::string_view LastLines(std::string_view text, std::size_t lines);

// The text of a task log: the command line (arguments quoted where they
// hold blanks or quotes), how it ended and the last kTaskLogLines lines of
// its output.
std::string TaskLogText(const std::vector<std::string>& args, const std::string& ended, std::string_view output);

// Writes `text` as the log of task (process, frame) into the TASKLOGS
// directory of the job directory `jobDir`, made when missing. Neither that
// directory nor the file is followed when it is a symbolic link, so nothing
// is written outside the job directory; the file is replaced whole. Returns
// 0 or the errno.
int WriteTaskLog(const std::string& jobDir, std::uint16_t process, std::uint32_t frame, const std::string& text);

#pragma once
// Names and paths of a job on the shared drive, as the master and the farm
// tools spell them.
#include <cstdint>
#include <string>

// The numbered name: `prefix` followed by `number` in decimal (padded with
// '0' to `minDigits`), the prefix cut so that the name has at most 8
// characters and then stripped of trailing digits. ("PROC", 12345, 0) gives
// PRO12345; ("indx", -1, 4) gives indx00-1; ("indx", -25536, 4) in-25536.
// Distinct numbers give distinct names.
std::string NumberedName(const char* prefix, std::int16_t number, int minDigits);

// The directory of process p, of output o, and the base name of the output
// file of one index, as the master creates them ("PROC", "OUTPUT") or looks
// them up ("proc", "output"); names on the shared drive match without regard
// to case.
std::string ProcessDirName(std::uint16_t process, bool lower = false);
std::string OutputDirName(std::uint16_t output, bool lower = false);
std::string OutputFileBase(std::uint32_t index);

// The directory of a job's task logs (in the job directory) and the log
// file of one task in it, named by numbers alone: "TASKLOGS",
// "proc0-frame7.log".
inline constexpr const char* kTaskLogDir = "TASKLOGS";
std::string TaskLogFileName(std::uint16_t process, std::uint32_t index);

// `dir` + "/" + `file`, each spelt as found on disk when it exists under
// another case.
std::string ResolveIn(const std::string& dir, const std::string& file);

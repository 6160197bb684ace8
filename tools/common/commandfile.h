#pragma once
// The command side file of a job: JOBNAME.CMD in the job directory, a text
// file with one line per process (line 1 for process 0). A line is the
// command template that runs one task of that process, split into arguments
// at blanks with double quotes grouping blanks; an empty line names no
// command. Placeholders in the arguments are filled in per task by the node
// agent:
//   {frame}    the task's index        {job}      the job's name
//   {jobdir}   the job directory       {output}   output 1 of the task, without
//   {outputN}  output N, likewise                 extension (the command adds one)
//   {input}    the file of input 1     {inputN}   the file of input N
#include <string>
#include <vector>

// The side file of job `name` in the job directory `jobDir` (ending in a separator).
std::string CommandFilePath(const std::string& jobDir, const std::string& name);

// Writes the lines (none may hold a line break). Returns 0 or errno.
int WriteCommandFile(const std::string& path, const std::vector<std::string>& lines);

// Reads the line of `process` into `line` (empty when the file has fewer lines).
// Returns 0, or the errno of the read (ENOENT when there is no side file).
int ReadCommandLine(const std::string& path, unsigned process, std::string& line);

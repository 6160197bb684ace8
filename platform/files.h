#pragma once
// Whole-file and directory operations of the domain. Every function returns 0
// on success or the errno of the failure, so the caller can report
// "Error %d(%s)" with ErrorText.
#include <functional>
#include <string>

namespace platform {

// The system's text for an errno value.
std::string ErrorText(int err);

// Reads the whole file into `data`.
int ReadWholeFile(const std::string& path, std::string& data);
// What ReplaceFile does with the new content's pages once they are on the
// drive: keep them cached, or drop them for a file this machine won't read
// again (a node's finished frame), which leaves the cache to the renderer.
enum class AfterWrite { KeepCached, DropCached };
// Writes `data` beside `path` and renames it over `path`, so a crash leaves
// either the old or the new content, never a torn file.
int ReplaceFile(const std::string& path, const std::string& data, AfterWrite after = AfterWrite::KeepCached);
// The hidden name ReplaceFile writes the new content of file `name` under
// before renaming it: ".NAME." and six letters or digits, given here as the
// mkstemp template ".NAME.XXXXXX".
std::string ReplaceTempName(const std::string& name);
// True when `name` has the shape of such a temporary name (a process killed
// while replacing a file leaves it behind).
bool IsReplaceTempName(const std::string& name);
// Removes ReplaceFile's leftover temporary files from directory `dir` and
// from its subdirectories down to `levels` levels below it. Only regular
// files whose names have the temporary shape go; links are neither followed
// nor removed. 0, or the errno of a failure (the rest are still tried).
int RemoveReplaceLeftovers(const std::string& dir, int levels);
// Appends `data` to the file, creating it when it does not exist.
int AppendToFile(const std::string& path, const std::string& data);

int RemoveFile(const std::string& path);  // ENOENT when it does not exist
// Removes the file `name` of the open directory `dirFd`, as RemoveFile does.
int RemoveFileAt(int dirFd, const std::string& name);
// Called with the path (or name) each time RemoveFile or RemoveFileAt has
// removed a file; null: none.
// Tests stop the process there to see what a crash at that point leaves.
using FileRemovedHook = void (*)(const std::string& path);
void SetFileRemovedHook(FileRemovedHook hook);
int RenameFile(const std::string& from, const std::string& to);
int MakeDirectory(const std::string& path);  // EEXIST when it exists
// Creates `path` and every missing directory above it. Returns 0 or errno.
int MakeDirectories(const std::string& path);
bool IsDirectory(const std::string& path);
// One stat of `path`: 0 when it names a directory, else the errno (ENOTDIR
// when it names some other kind of file).
int DirectoryState(const std::string& path);
// 0 when `path` is a directory this process may list, enter and write in,
// else the errno of what is missing (ENOTDIR, ENOENT, EACCES, ...).
int UsableDirectory(const std::string& path);
bool FileExists(const std::string& path);

// Removes the directory `path` with everything inside it. Symbolic links are
// removed as links, never followed, so nothing outside `path` is touched; a
// `path` that is itself a link is refused with ENOTDIR.
int RemoveTree(const std::string& path);
// Removes at most `budget` entries inside the directory `path`, as
// RemoveTree would and keeping `path` itself: 0 when it is empty afterwards,
// EAGAIN when entries are left for another call, else the error met.
int RemoveSomeContents(const std::string& path, unsigned budget);
// Renames `from` to `name` inside the directory `dir`, which must be no
// link (ELOOP or ENOTDIR then); `from` itself is moved as it is, never followed.
int MoveIntoDirectory(const std::string& from, const std::string& dir, const std::string& name);
// Removes everything inside the directory `path` but the directories right
// in it whose names `keep` accepts: those stay, emptied. Links are removed
// as links, never followed; a `path` that is itself a link is refused with
// ENOTDIR.
int EmptyDirectory(const std::string& path, const std::function<bool(const char* name)>& keep);

// Free bytes of the file system that holds `dir` (statvfs). Returns 0 or errno.
int FreeDiskSpace(const std::string& dir, unsigned long long& bytes);

}  // namespace platform

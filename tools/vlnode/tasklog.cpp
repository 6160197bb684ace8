/*
 * Builds the text of a task log and puts it into the job directory. WriteTaskLog opens the job
 * directory, then the log directory relative to it, then the file relative to that, so the later
 * steps stay in the directories that were opened even if their names change meanwhile.
 */
#include "tools/vlnode/tasklog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "job/jobpaths.h"

std::string_view LastLines(std::string_view text, std::size_t lines) {
  std::size_t end = text.size();
  if (end > 0 && text[end - 1] == '\n') --end;  // the last line's own end
  std::size_t start = end;
  // Each turn steps back over one line end. For "a\nb\nc\n" and 2 lines, end is 5, the line ends
  // at 3 and 1 are found, and the text from 2 on is returned, "b\nc\n".
  for (std::size_t n = 0; n < lines; ++n) {
    // At 0 there is nothing before, and start - 1 would wrap round and search the whole text
    // again.
    const std::size_t nl = start == 0 ? std::string_view::npos : text.rfind('\n', start - 1);
    if (nl == std::string_view::npos) return text;
    start = nl;
  }
  return text.substr(start + 1);
}

namespace {

std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  for (const char c : arg) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
  return quoted + "\"";
}

// Closes a descriptor when it goes.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::string TaskLogText(const std::vector<std::string>& args, const std::string& ended, std::string_view output) {
  std::string text = "Command:";
  for (const std::string& arg : args) text += " " + Quoted(arg);
  text += "\nEnded: " + ended + "\nOutput (the last " + std::to_string(kTaskLogLines) + " lines):\n";
  text += LastLines(output, kTaskLogLines);
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

int WriteTaskLog(const std::string& jobDir, std::uint16_t process, std::uint32_t frame, const std::string& text) {
  const Fd job{open(jobDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (job.fd < 0) return errno;
  if (mkdirat(job.fd, kTaskLogDir, 0777) != 0 && errno != EEXIST) return errno;
  const Fd logs{openat(job.fd, kTaskLogDir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (logs.fd < 0) return errno;
  // Written under a name of its own and renamed over the log, which
  // replaces a link in its place instead of following it.
  const std::string name = TaskLogFileName(process, frame);
  const std::string temp = "." + name + ".new";
  int err = 0;
  {
    const Fd file{openat(logs.fd, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644)};
    if (file.fd < 0) return errno;
    // A short write goes on from where it stopped and an interrupted one is tried again; any other
    // error ends the loop.
    for (std::size_t done = 0; done < text.size() && !err;) {
      const ssize_t n = write(file.fd, text.data() + done, text.size() - done);
      if (n < 0 && errno != EINTR) err = errno;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
  }
  if (!err && renameat(logs.fd, temp.c_str(), logs.fd, name.c_str()) != 0) err = errno;
  if (err) unlinkat(logs.fd, temp.c_str(), 0);
  return err;
}

// Compiles the string table of a resource script into a C++ source file and
// embeds the script: rcgen SCRIPT.rc OUTPUT.cpp. The whole script is read,
// so a malformed block (a string table, a menu, the accelerators or a dialog
// template) fails the build with "SCRIPT.rc:LINE: error: ..." on stderr.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "resources/genfiles.h"
#include "resources/rcscript.h"

namespace {

// `text` as the body of a C string literal; octal escapes always have three
// digits, so a following digit can't join them.
std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out += buffer;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gen::TwoFiles(argc, argv, "SCRIPT.rc")) return 2;
  std::string script;
  if (!gen::ReadInput(argv[1], "script", script)) return 1;

  rc::Error error;
  std::vector<rc::StringResource> strings = rc::ParseScript(script, error).strings;
  if (!error.message.empty()) {
    std::fprintf(stderr, "%s:%d: error: %s\n", argv[1], error.line, error.message.c_str());
    return 1;
  }
  std::sort(strings.begin(), strings.end(),
            [](const rc::StringResource& a, const rc::StringResource& b) { return a.id < b.id; });

  std::ostringstream out;
  out << "// Generated from " << argv[1] << " by rcgen; do not edit.\n"
      << "#include \"resources/stringtable.h\"\n\nnamespace resources {\n\n"
      << "const StringEntry kStrings[] = {\n";
  for (const rc::StringResource& s : strings) out << "    {" << s.id << ", \"" << Escape(s.text) << "\"},\n";
  if (strings.empty()) out << "    {-1, nullptr},\n";
  out << "};\nconst std::size_t kStringCount = " << strings.size() << ";\n\n"
      << "const char kScript[] =\n";
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find('\n', start);
    end = end == std::string::npos ? script.size() : end + 1;
    out << "    \"" << Escape(script.substr(start, end - start)) << "\"\n";
    start = end;
  }
  out << "    \"\";\nconst std::size_t kScriptSize = " << script.size() << ";\n\n}  // namespace resources\n";
  return gen::WriteOutput(argv[2], out.str()) ? 0 : 1;
}

// The node protocol page lists every message name, node state text and task
// error text exactly as the string table has them, so a node written from
// the page speaks the master's language; the job file page quotes the
// messages of a refused job as the master prints them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "log/savelog.h"
#include "node/netpacket.h"
#include "platform/strings.h"

namespace {

// The rows "| N | TEXT | ..." of the table under the heading `heading`,
// TEXT without its quotes or backticks.
std::map<int, std::string> TableUnder(const std::string& page, const std::string& heading) {
  std::map<int, std::string> rows;
  std::istringstream lines(page.substr(page.find("\n## " + heading + "\n") + 1));
  std::string line;
  std::getline(lines, line);  // the heading itself
  while (std::getline(lines, line) && line.rfind("## ", 0) != 0) {
    if (line.size() < 3 || line[0] != '|' || !std::isdigit(static_cast<unsigned char>(line[2]))) continue;
    const std::size_t second = line.find(" | ", 2);
    const std::size_t third = line.find(" |", second + 3);
    const int number = std::stoi(line.substr(2, second - 2));
    std::string text = line.substr(second + 3, third - second - 3);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '`')) text = text.substr(1, text.size() - 2);
    rows[number] = text;
  }
  return rows;
}

std::string Page(const std::string& file) {
  std::ifstream in(VL_DOCS_DIR "/" + file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string String(int id) {
  const char* text = platform::LoadString(id);
  return text ? text : "(no string)";
}

TEST(NodeProtocolPage, MessagesStatesAndErrorTextsAreTheStringTables) {
  const std::string page = Page("node-protocol.md");
  ASSERT_FALSE(page.empty());

  const std::map<int, std::string> messages = TableUnder(page, "Messages");
  EXPECT_EQ(messages.size(), 40u);
  for (const auto& [number, name] : messages) EXPECT_EQ(name, String(MessageNameString(number))) << number;

  const std::map<int, std::string> states = TableUnder(page, "Node states");
  EXPECT_EQ(states.size(), 11u);
  for (const auto& [state, text] : states) EXPECT_EQ(text, String(160 + state)) << state;

  // Every code the formatted log knows is listed, with its whole string,
  // and nothing else is.
  const std::map<int, std::string> errors = TableUnder(page, "Error codes");
  for (std::uint32_t code = 0; code < 64; ++code) {
    SCOPED_TRACE(code);
    const auto row = errors.find(static_cast<int>(code));
    if (TaskErrorText(code).empty()) {
      EXPECT_EQ(row, errors.end());
    } else {
      ASSERT_NE(row, errors.end());
      EXPECT_EQ(row->second, String(TaskErrorString(code)));
    }
  }
}

TEST(JobFilePage, RefusalMessagesAreTheStringTables) {
  const std::string page = Page("job-file.md");
  ASSERT_FALSE(page.empty());
  const std::map<int, std::string> messages = TableUnder(page, "Messages when a job is refused");
  EXPECT_EQ(messages.size(), 9u);
  for (const auto& [number, text] : messages) EXPECT_EQ(text, String(number)) << number;
}

}  // namespace

#include "foundation/askmultiple.h"

#include <gtest/gtest.h>

#include "tests/support/scoped.h"

namespace {

using testing_support::ScopedShell;

TEST(AskMultiple, AnswersOfTheQuestionDialog) {
  struct Case {
    int dialogAnswer;
    int result;
  };
  // Yes, Yes to All, No, Cancel, and a dialog that could not be shown.
  for (Case c : {Case{1, 1}, Case{2, 1}, Case{3, 0}, Case{4, -1}, Case{0, 0}}) {
    ScopedShell shell;
    AskMultiple(nullptr, nullptr, AM_RESET);
    shell->questionAnswers = {c.dialogAnswer};
    EXPECT_EQ(AskMultiple("Title", "Delete job log file A?", AM_MULTIPLE), c.result) << c.dialogAnswer;
    ASSERT_EQ(shell->questions.size(), 1u);
    EXPECT_EQ(shell->questions[0].caption, "Title");
    EXPECT_EQ(shell->questions[0].options, AM_MULTIPLE);
  }
}

TEST(AskMultiple, YesToAllAnswersTheRestOfTheSeries) {
  ScopedShell shell;
  EXPECT_EQ(AskMultiple(nullptr, nullptr, AM_RESET), 0);
  EXPECT_TRUE(shell->questions.empty());
  shell->questionAnswers = {2, 3};
  EXPECT_EQ(AskMultiple(nullptr, "first?", AM_MULTIPLE), 1);
  EXPECT_EQ(AskMultiple(nullptr, "second?", AM_MULTIPLE), 1);
  EXPECT_EQ(AskMultiple(nullptr, "", AM_SINGLE), 1);
  EXPECT_EQ(shell->questions.size(), 1u);
  // A new series asks again.
  AskMultiple(nullptr, nullptr, AM_RESET);
  EXPECT_EQ(AskMultiple(nullptr, "third?", AM_MULTIPLE), 0);
  EXPECT_EQ(shell->questions.size(), 2u);
  EXPECT_EQ(shell->questions[1].caption, "");
}

TEST(AskMultiple, EmptyMessageAndSingleQuestions) {
  ScopedShell shell;
  AskMultiple(nullptr, nullptr, AM_RESET);
  EXPECT_EQ(AskMultiple("T", "", AM_MULTIPLE), 0);
  EXPECT_EQ(AskMultiple("T", nullptr, AM_SINGLE), 0);
  EXPECT_TRUE(shell->questions.empty());
  // Yes to All can't be the answer of a single question: taken as Yes only.
  shell->questionAnswers = {2, 3};
  EXPECT_EQ(AskMultiple("T", "one?", AM_SINGLE), 1);
  EXPECT_EQ(shell->questions[0].options, AM_SINGLE);
  EXPECT_EQ(AskMultiple("T", "two?", AM_SINGLE), 0);
}

}  // namespace

// Questions and their transitions as data: each axis section is one table of questions, each
// question with its screen (lines, prompt row, panel) and the outcome of every accepted answer.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "questionnaire/evaluation_record.h"

namespace mireltha {

enum class AnswerSet { kYesNoDontKnow, kYesNo };
enum class Answer { kYes, kNo, kDontKnow };

// One screen row: text from a column (an advance to it first when past column 1), optionally a
// second text further right on the same row (the right column of a two-column table).
struct ScreenLine {
  std::string_view text;
  int column = 1;
  std::string_view rightText = {};
  int rightColumn = 0;
};

struct Step;
// A test on the record that shows no screen and reads no reply; it may change a score and
// chooses the next step.
using RecordTest = Step (*)(EvaluationRecord& record);

struct Step {
  enum class Kind { kQuestion, kTest, kSummary };
  Kind kind = Kind::kSummary;
  int question = 0;
  RecordTest test = nullptr;

  static constexpr Step Question(int number) { return Step{Kind::kQuestion, number, nullptr}; }
  static constexpr Step Test(RecordTest test) { return Step{Kind::kTest, 0, test}; }
  static constexpr Step Summary() { return Step{Kind::kSummary, 0, nullptr}; }
  bool operator==(const Step&) const = default;
};

enum class FlagChange {
  kNone,
  kSetAlternativeCandidate,
  kSetDoseRelated,
  kClearDoseRelated,
};

struct Outcome {
  int axis = 0;  // 1 to 6, or 0 for no score change
  int scoreChange = 0;
  FlagChange flag = FlagChange::kNone;
  Step next;
};

struct Question {
  int number = 0;
  AnswerSet answers = AnswerSet::kYesNo;
  int promptRowSelector = 0;
  std::vector<ScreenLine> lines;
  int panelRow = 0;  // 0: no panel
  std::vector<ScreenLine> panel;
  Outcome yes;
  Outcome no;
  Outcome dontKnow;  // used by Y/N/D questions only
};

struct Section {
  std::string_view axisLabel;
  std::string_view axisTitle;
  std::vector<Question> questions;
};

// Builds an outcome: a score change and the next step.
constexpr Outcome Then(Step next) {
  return Outcome{0, 0, FlagChange::kNone, next};
}
constexpr Outcome Score(int axis, int change, Step next) {
  return Outcome{axis, change, FlagChange::kNone, next};
}

}  // namespace mireltha

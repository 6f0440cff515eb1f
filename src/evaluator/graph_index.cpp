#include "evaluator/graph_index.h"

#include <string>

namespace mireltha::evaluator {

namespace {

// "13, 25, 30, 45, 48 and 54": the numbers that belong to no question, worked out once.
const std::string& Gaps() {
  static const std::string gaps = [] {
    std::string listed;
    std::string last;
    for (int number = kFirstQuestion; number <= kLastQuestion; ++number) {
      if (FindQuestion(number).question != nullptr) continue;
      if (!last.empty()) {
        if (!listed.empty()) listed += ", ";
        listed += last;
      }
      last = std::to_string(number);
    }
    if (!listed.empty()) listed += " and ";
    return listed + last;
  }();
  return gaps;
}

}  // namespace

QuestionRef QuestionNumbered(long number) {
  if (number < kFirstQuestion || number > kLastQuestion) return {};
  return FindQuestion(static_cast<int>(number));
}

std::string_view LettersTaken(const Question& question) {
  return question.answers == AnswerSet::kYesNoDontKnow ? "Y, N or D" : "Y or N";
}

bool Takes(const Question& question, Answer answer) {
  return answer != Answer::kDontKnow || question.answers == AnswerSet::kYesNoDontKnow;
}

char LetterOf(Answer answer) {
  switch (answer) {
    case Answer::kYes:
      return 'Y';
    case Answer::kNo:
      return 'N';
    default:
      return 'D';
  }
}

std::string_view NumbersWithoutQuestion() {
  return Gaps();
}

}  // namespace mireltha::evaluator

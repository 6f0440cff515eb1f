#include "evaluator/graph_index.h"

#include <array>
#include <string>

namespace mireltha::evaluator {

namespace {

struct Index {
  std::array<QuestionRef, kLastQuestion + 1> byNumber{};
  std::string gaps;

  Index() {
    std::string last;
    for (int number = kFirstQuestion; number <= kLastQuestion; ++number) {
      byNumber[static_cast<std::size_t>(number)] = FindQuestion(number);
      if (byNumber[static_cast<std::size_t>(number)].question != nullptr) continue;
      if (!last.empty()) {
        if (!gaps.empty()) gaps += ", ";
        gaps += last;
      }
      last = std::to_string(number);
    }
    if (!gaps.empty()) gaps += " and ";
    gaps += last;
  }
};

const Index& TheIndex() {
  static const Index index;
  return index;
}

}  // namespace

QuestionRef QuestionNumbered(long number) {
  if (number < kFirstQuestion || number > kLastQuestion) return {};
  return TheIndex().byNumber[static_cast<std::size_t>(number)];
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
  return TheIndex().gaps;
}

}  // namespace mireltha::evaluator

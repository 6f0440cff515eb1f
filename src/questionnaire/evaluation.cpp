#include "questionnaire/evaluation.h"

#include "questionnaire/sections.h"
#include "screen/frame.h"

namespace mireltha {

namespace {

void PrintLine(Console& console, const ScreenLine& line) {
  if (line.rightText.empty()) {
    PrintLineFrom(console, line.column, line.text);
    return;
  }
  if (line.column > 1) console.TabTo(line.column);
  console.PrintText(line.text, false);
  PrintLineFrom(console, line.rightColumn, line.rightText);
}

}  // namespace

const Outcome& OutcomeOf(const Question& question, Answer answer) {
  switch (answer) {
    case Answer::kYes:
      return question.yes;
    case Answer::kNo:
      return question.no;
    default:
      return question.dontKnow;
  }
}

std::optional<Answer> AskQuestion(Session& session, const Section& section,
                                  const Question& question) {
  Console& console = session.console;
  for (;;) {
    session.promptRowSelector = question.promptRowSelector;
    // The header leaves the viewport cleared in the body colours, cursor at row 3.
    DrawAxisHeader(session, section.axisLabel, section.axisTitle, question.number);
    for (const ScreenLine& line : question.lines) PrintLine(console, line);
    if (question.panelRow > 0) {
      console.MoveCursor(question.panelRow, 1);
      for (const ScreenLine& line : question.panel) PrintLine(console, line);
    }
    DrawFooter(session);
    const bool threeAnswers = question.answers == AnswerSet::kYesNoDontKnow;
    if (threeAnswers) {
      AskYesNoDontKnow(session);
    } else {
      AskYesNo(session);
    }
    const std::string reply = UpperCaseLetters(session.replyText);
    if (reply == "Y") return Answer::kYes;
    if (reply == "N") return Answer::kNo;
    if (threeAnswers && reply == "D") return Answer::kDontKnow;
    if (reply == "E") return std::nullopt;
    console.Beep();
  }
}

Step ResolveStep(Step step, EvaluationRecord& record) {
  while (step.kind == Step::Kind::kTest) step = step.test(record);
  return step;
}

Step ApplyAnswerOutcome(const Question& question, Answer answer, EvaluationRecord& record) {
  const Outcome& outcome = OutcomeOf(question, answer);
  if (outcome.axis >= 1 && outcome.axis <= 6) {
    record.axisScore[static_cast<std::size_t>(outcome.axis)] += outcome.scoreChange;
  }
  switch (outcome.flag) {
    case FlagChange::kNone:
      break;
    case FlagChange::kSetAlternativeCandidate:
      record.alternativeCandidateFlag = true;
      break;
    case FlagChange::kSetDoseRelated:
      record.doseRelatedFlag = true;
      break;
    case FlagChange::kClearDoseRelated:
      record.doseRelatedFlag = false;
      break;
  }
  return outcome.next;
}

Step ApplyAnswer(const Question& question, Answer answer, EvaluationRecord& record) {
  return ResolveStep(ApplyAnswerOutcome(question, answer, record), record);
}

EvaluationEnd RunEvaluation(Session& session, EvaluationRecord& record) {
  Step step = Step::Question(1);
  while (step.kind == Step::Kind::kQuestion) {
    const QuestionRef ref = FindQuestion(step.question);
    if (ref.question == nullptr) return EvaluationEnd::kSummary;  // not reachable from the tables
    const std::optional<Answer> answer = AskQuestion(session, *ref.section, *ref.question);
    if (!answer) return EvaluationEnd::kExit;
    step = ApplyAnswer(*ref.question, *answer, record);
  }
  return EvaluationEnd::kSummary;
}

}  // namespace mireltha

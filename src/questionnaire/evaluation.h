// The question procedure and the walk through the question graph.
#pragma once

#include <optional>

#include "questionnaire/evaluation_record.h"
#include "questionnaire/question.h"
#include "screen/session.h"

namespace mireltha {

// Shows the question screen and reads replies until one is accepted; nullopt when "E" ends the
// evaluation. A reply that is not accepted beeps and shows the question afresh.
std::optional<Answer> AskQuestion(Session& session, const Section& section,
                                  const Question& question);

// The outcome of an accepted answer in the question's table.
const Outcome& OutcomeOf(const Question& question, Answer answer);
// Applies an accepted answer's score change and flag to the record; returns the step it leads
// to, which may be a test not yet run (for a walk that reports each test).
Step ApplyAnswerOutcome(const Question& question, Answer answer, EvaluationRecord& record);
// Applies an accepted answer to the record and follows the tests that come after it: the next
// step is a question or the summary.
Step ApplyAnswer(const Question& question, Answer answer, EvaluationRecord& record);
// Runs tests until the step is a question or the summary.
Step ResolveStep(Step step, EvaluationRecord& record);

enum class EvaluationEnd { kSummary, kExit };
// From question 1 to the summary or, on "E", the exit to the closing screen.
EvaluationEnd RunEvaluation(Session& session, EvaluationRecord& record);

}  // namespace mireltha

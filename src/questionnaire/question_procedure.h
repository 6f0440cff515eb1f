// The question procedure: each question's screen drawn on the session and its reply read, on
// top of the question graph.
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

enum class EvaluationEnd { kSummary, kExit };
// From question 1 to the summary or, on "E", the exit to the closing screen.
EvaluationEnd RunEvaluation(Session& session, EvaluationRecord& record);

}  // namespace mireltha

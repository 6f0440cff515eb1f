// The two summary pages: one statement per axis for its final score, the total and the
// causality category.
#pragma once

#include "questionnaire/evaluation_record.h"
#include "screen/session.h"

namespace mireltha {

// Draws both pages, waiting for a key after each; sets totalScore and causalityCategory.
void ShowSummary(Session& session, EvaluationRecord& record);

}  // namespace mireltha

// A case given as one JSON object: {"case": "...", "answers": {"1": "Y", "50": ["N", "N"]}},
// "answers" as a string of N=L answers or letters, or "sequence" with the letters. Members of
// other names are read over and kept nowhere.
#pragma once

#include <string_view>

#include "evaluator/case_input.h"

namespace mireltha::evaluator {

// Fills the name and the answers; on a line that is no such object, sets readError (without
// the line number): the name stays when it was read before the fault, the answers are then not
// to be used. The line must be well-formed UTF-8.
void ReadJsonCase(std::string_view line, CaseInput& input);

// Whether text is one well-formed JSON value with nothing after it but blanks (a check for
// what the evaluator writes).
bool IsJsonValue(std::string_view text);

}  // namespace mireltha::evaluator

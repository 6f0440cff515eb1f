// What an evaluation gathers: the six axis scores, their total and category, and the two flags
// that carry answers from one axis to another.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mireltha {

struct EvaluationRecord {
  std::array<std::int16_t, 7> axisScore{};  // indexed 1 to 6; element 0 is unused
  std::int16_t totalScore = 0;
  std::string causalityCategory;
  bool alternativeCandidateFlag = false;
  bool doseRelatedFlag = false;

  bool operator==(const EvaluationRecord&) const = default;
};

// Puts every field back to its start value.
void ResetEvaluation(EvaluationRecord& record);

}  // namespace mireltha

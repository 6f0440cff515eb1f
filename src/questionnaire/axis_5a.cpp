// Scaffold: the questions of this section are still to be entered.
#include "questionnaire/sections.h"

namespace mireltha {

const Section& AxisVASection() {
  static const Section section{"V-A", "Dechallenge - Difficult Assessments", {}};
  return section;
}

}  // namespace mireltha

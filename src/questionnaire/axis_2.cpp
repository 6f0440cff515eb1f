// Scaffold: the questions of this section are still to be entered.
#include "questionnaire/sections.h"

namespace mireltha {

const Section& AxisIISection() {
  static const Section section{"II", "Alternative Etiologic Candidates", {}};
  return section;
}

}  // namespace mireltha

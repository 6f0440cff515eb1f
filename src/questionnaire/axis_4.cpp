// Scaffold: the questions of this section are still to be entered.
#include "questionnaire/sections.h"

namespace mireltha {

const Section& AxisIVSection() {
  static const Section section{"IV", "Drug Levels and Evidence of Overdose", {}};
  return section;
}

}  // namespace mireltha

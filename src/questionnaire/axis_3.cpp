// Scaffold: the questions of this section are still to be entered.
#include "questionnaire/sections.h"

namespace mireltha {

const Section& AxisIIISection() {
  static const Section section{"III", "Timing of Events", {}};
  return section;
}

}  // namespace mireltha

// Scaffold: the questions of this section are still to be entered.
#include "questionnaire/sections.h"

namespace mireltha {

const Section& AxisVISection() {
  static const Section section{"VI", "Rechallenge", {}};
  return section;
}

}  // namespace mireltha

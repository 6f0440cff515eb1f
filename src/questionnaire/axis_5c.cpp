// Scaffold: the questions of this section are still to be entered.
#include "questionnaire/sections.h"

namespace mireltha {

const Section& AxisVCSection() {
  static const Section section{"V-C", "Improvement After Dechallenge", {}};
  return section;
}

}  // namespace mireltha

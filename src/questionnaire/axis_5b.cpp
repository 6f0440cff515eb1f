// Scaffold: the questions of this section are still to be entered.
#include "questionnaire/sections.h"

namespace mireltha {

const Section& AxisVBSection() {
  static const Section section{"V-B", "Absence of Dechallenge", {}};
  return section;
}

}  // namespace mireltha

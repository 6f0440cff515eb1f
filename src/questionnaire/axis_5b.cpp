// Axis V-B: absence of dechallenge (questions 38 to 40).
#include "questionnaire/question_graph.h"

namespace mireltha {

const Section& AxisVBSection() {
  static const Section section{
      "V-B",
      "Absence of Dechallenge",
      {
          {
              38,
              AnswerSet::kYesNo,
              0,
              {{"Did the CM substantially diminish or disappear while the patient was"},
               {"taking the drug?"}},
              12,
              {{"EXAMPLES:"},
               {""},
               {"Answer YES if:"},
               {"The CM resolves even though the drug is continued, or the drug is stopped", 3},
               {"only after the CM has already improved", 3},
               {""},
               {"Answer NO if:"},
               {"(a) The CM was delayed (i.e., developed after the drug was discontinued)", 3},
               {"(b) The CM remained unchanged or progressed while the drug was discontinued)", 3}},
              Then(Step::Question(39)),
              Then(Step::Question(47)),
              {},
          },
          {
              39,
              AnswerSet::kYesNo,
              1,
              {{"Was an agent or maneuver administered that was specifically directed against"},
               {"the CM and that usually produces the degree and rate of improvement in this"},
               {"case?"}},
              0,
              {},
              Then(Step::Question(47)),
              Then(Step::Question(40)),
              {},
          },
          {
              40,
              AnswerSet::kYesNo,
              1,
              {{"Is the improvement in the CM most likely caused by the developmant of"},
               {"tolerance to the drug, and is tolerance a well-described phenomenon with"},
               {"the drug?"}},
              12,
              {{"TOLERANCE here means that the CM improved because the patient's physiology"},
               {"adjusted to the suspected drug."},
               {""},
               {"EXAMPLE:"},
               {""},
               {"Dizziness upon initially starting methyldopa, but resolves 2 weeks later"}},
              Then(Step::Question(47)),
              Score(5, -1, Step::Question(47)),
              {},
          },
      }};
  return section;
}

}  // namespace mireltha

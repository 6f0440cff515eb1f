// Axis V-C: improvement after dechallenge (questions 41 to 44 and 46).
#include "questionnaire/question_graph.h"

namespace mireltha {

const Section& AxisVCSection() {
  static const Section section{
      "V-C",
      "Improvement After Dechallenge",
      {
          {
              41,
              AnswerSet::kYesNo,
              0,
              {{"Was the CM (or established pattern of episodes) constant or progressing at"},
               {"the time of dechallenge?"}},
              12,
              {{"If resolution had already begun before dechallenge, the eventual diminution"},
               {"or disappearance of the CM is likely not related to the dechallenge."}},
              Then(Step::Question(42)),
              Then(Step::Question(47)),
              {},
          },
          {
              42,
              AnswerSet::kYesNo,
              0,
              {{"Were the degree and rate of diminution or disappearance of the CM as expected"},
               {"for an effect of drug withdrawal?"}},
              12,
              {{"EXAMPLES:"},
               {""},
               {"Response is NO if:"},
               {""},
               {"Serum sickness resolves one day after discontinuing penicillin therapy"},
               {"(Response is too rapid)"},
               {""},
               {"Urticaria does not resolve until four weeks after discontinuing"},
               {"penicillin (Response is too slow)"}},
              Then(Step::Question(43)),
              Then(Step::Question(47)),
              {},
          },
          {
              43,
              AnswerSet::kYesNo,
              1,
              {{"Was an agent or maneuver administered that was specifically directed against"},
               {"the CM and that usually produces the degree and rate of improvement observed"},
               {"in this case?"}},
              0,
              {},
              Then(Step::Question(44)),
              Then(Step::Test(&AlternativeCandidateTest)),
              {},
          },
          {
              44,
              AnswerSet::kYesNo,
              0,
              {{"Would this agent or maneuver be expected to improve this type of CM"},
               {"regardless of whether or not it was caused by the suspected drug?"}},
              12,
              {{"EXAMPLES:"},
               {""},
               {"Response is YES"},
               {""},
               {"Digitalis will improve CHF regardless of its cause"},
               {""},
               {"Response is NO"},
               {""},
               {"Naloxone will improve coma only if it is narcotic-induced"}},
              Then(Step::Question(47)),
              Then(Step::Test(&AlternativeCandidateTest)),
              {},
          },
          {
              46,
              AnswerSet::kYesNo,
              0,
              {{"Was there an unequivocal improvement in or disappearance of this alternative"},
               {"etiologic candidate that could explain the improvement of the CM?"}},
              0,
              {},
              Then(Step::Question(47)),
              Score(5, +1, Step::Question(47)),
              {},
          },
      }};
  return section;
}

}  // namespace mireltha

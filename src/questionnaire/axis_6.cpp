// Axis VI: rechallenge (questions 47, 49 to 53, 55 and 56).
#include "questionnaire/question_graph.h"

namespace mireltha {

namespace {

// Questions 53 and 56 both explain what a lower rechallenge dosage means.
std::vector<TextLine> RechallengeDosagePanel() {
  return {{"For a successful rechallenge of a dose-related CM, the dose and duration of"},
          {"the readministered drug should likely be at least as great as the dosage"},
          {"suspected of causing the first occurrence of the CM."},
          {""},
          {"If the CM does not recur on rechallenge at a lower dosage, attempts at"},
          {"rechallenge with a higher dosage can be assessed."}};
}

}  // namespace

const Section& AxisVISection() {
  static const Section section{
      "VI",
      "Rechallenge",
      {
          {
              47,
              AnswerSet::kYesNoDontKnow,
              0,
              {{"Was the drug discontinued and then readministered?"}},
              0,
              {},
              Then(Step::Question(50)),
              Then(Step::Test(&DoseTestAfterQuestion47)),
              Then(Step::Test(&DoseTestAfterQuestion47)),
          },
          {
              49,
              AnswerSet::kYesNoDontKnow,
              0,
              {{"Was the dose substantially increased after previous reduction in dosage"}},
              12,
              {{"An increase in dosage is substantial when it would ordinarily be expected to"},
               {"make the clinical manifestation recur or become worse."}},
              Then(Step::Question(50)),
              Then(Step::Summary()),
              Then(Step::Summary()),
          },
          {
              50,
              AnswerSet::kYesNoDontKnow,
              0,
              {{"Was the clinical manifestation progressing or at such a level of severity"},
               {"that any recurrence or exacerbation would be difficult to appreciate?"}},
              12,
              {{"If the CM is still progressing, or is already so severe that any further"},
               {"increase would be hard to appreciate, then the effect of rechallenge cannot"},
               {"be assessed."},
               {""},
               {"EXAMPLES:"},
               {""},
               {"(1) Severe liver disease with very high ALT and bilirubin levels"},
               {"(2) Renal failure with markedly elevated or rising levels of BUN and"},
               {"creatinine", 5}},
              Then(Step::Summary()),
              Then(Step::Question(51)),
              Then(Step::Summary()),
          },
          {
              51,
              AnswerSet::kYesNoDontKnow,
              0,
              {{"Did the clinical manifestation recur or clearly exacerbate after rechallenge"}},
              0,
              {},
              Then(Step::Question(52)),
              Then(Step::Question(53)),
              Then(Step::Summary()),
          },
          {
              52,
              AnswerSet::kYesNo,
              1,
              {{"Have any new clinical conditions or recent diagnostic or therapeutic"},
               {"interventions occurred (including drugs begun since the appearance of the"},
               {"original CM) that could explain this recurrence or exacerbation?"}},
              12,
              {{"EXAMPLE:"},
               {""},
               {"Response = YES"},
               {""},
               {"A patient rechallenged with gentamicin shows a rise in serum creatinine"},
               {"BUT ALSO HAS gram-negative sepsis, a hypotensive episode, or treatment with"},
               {"another potentially nephrotoxic drug."}},
              Then(Step::Summary()),
              Score(6, +1, Step::Summary()),
              {},
          },
          {
              53,
              AnswerSet::kYesNo,
              1,
              {{"Is there unequivocal evidence that the dosage or duration of drug"},
               {"administration on rechallenge was less than the dosage and duration"},
               {"suspected of causing the original CM?"}},
              12,
              RechallengeDosagePanel(),
              Then(Step::Test(&DoseTestAfterQuestion53)),
              Then(Step::Question(55)),
              {},
          },
          {
              55,
              AnswerSet::kYesNo,
              0,
              {{"Did the patient receive another agent or maneuver that would be"},
               {"to prevent recurrence or exacerbation of the CM?"}},
              12,
              {{"Once another agent or maneuver expected to prevent recurrence or exacerbation"},
               {"of the CM has been given, a failure of the CM to recur or exacerbate may be"},
               {"due either to (1) an unsuccessful rechallenge or (2) that additional agent or"},
               {"maneuver."},
               {""},
               {"For example, a depressed patient taking imipramine has PVCs that stop when the"},
               {"drug is discontinued. If, after quinidine prophylaxis is added, the patient is"},
               {"rechallenged with imipramine and the arrhythmia fails to recur, the RESPONSE"},
               {"should be YES."}},
              Then(Step::Summary()),
              Score(6, -1, Step::Summary()),
              {},
          },
          {
              56,
              AnswerSet::kYesNo,
              0,
              {{"Was rechallenge subsequently attempted with a higher dosage?"}},
              12,
              RechallengeDosagePanel(),
              Then(Step::Question(50)),
              Then(Step::Summary()),
              {},
          },
      }};
  return section;
}

}  // namespace mireltha

// Axis I: previous general experience with the drug (questions 1 to 4).
#include "questionnaire/question_graph.h"

namespace mireltha {

const Section& AxisISection() {
  static const Section section{
      "I",
      "Previous General Experience With the Drug",
      {
          {
              1,
              AnswerSet::kYesNoDontKnow,
              0,
              {{"Is the observed CM widely known and universally accepted as an adverse"},
               {"reaction to the suspected drug?"}},
              12,
              {{"EXAMPLES:"},
               {""},
               {"Widely Known", 1, "Not Widely Known", 40},
               {"-------------------------------", 1, "---------------------------", 40},
               {"Chloramphenicol-Aplastic Anemia", 1, "Digoxin-Atrial Fibrillation", 40},
               {"Penicillin G-Urticaria", 1, "EES-Leukopenia", 40},
               {"Aspirin-Tinnitus", 1, "Phenytoin-Peri-arteritis Nodosa", 40}},
              Then(Step::Question(2)),
              Then(Step::Question(3)),
              Then(Step::Question(3)),
          },
          {
              2,
              AnswerSet::kYesNoDontKnow,
              0,
              {{"Is the observed CM known to occur at the dosage received in this case?"}},
              0,
              {},
              Score(1, +1, Step::Question(5)),
              Then(Step::Question(5)),
              Then(Step::Question(5)),
          },
          {
              3,
              AnswerSet::kYesNo,
              0,
              {{"Is the observed CM listed as an adverse reaction to the suspected drug in the"},
               {"dosage received?"}},
              12,
              {{"Check a recent edition of the PHYSICIAN'S DESK REFERENCE or"},
               {"AMERICAN HOSPITAL FORMULARY SERVICE."}},
              Then(Step::Question(5)),
              Then(Step::Question(4)),
              {},
          },
          {
              4,
              AnswerSet::kYesNoDontKnow,
              1,
              {{"Has enough clinical experience accumulated with the drug so that"},
               {"most adverse reactions to it are likely to have been previously"},
               {"reported?"}},
              14,
              {{"EXAMPLE:"},
               {""},
               {"Response = YES", 1, "Response = NO", 40},
               {"------------------------------", 1, "-------------------------------------", 40},
               {"Digoxin-Interstitial Nephritis", 1, "New Antibiotic-Interstitial Nephritis", 40}},
              Score(1, -1, Step::Question(5)),
              Then(Step::Question(5)),
              Then(Step::Question(5)),
          },
      }};
  return section;
}

}  // namespace mireltha

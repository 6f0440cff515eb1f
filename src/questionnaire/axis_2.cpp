// Axis II: alternative etiologic candidates (questions 5 to 12, then the test on axis I).
#include "questionnaire/question_graph.h"

namespace mireltha {

namespace {

// Questions 7 and 8 show the same screen; only their number and the outcome of "N" differ.
std::vector<TextLine> NewCandidatesLines() {
  return {{"Are there any new alternative candidates that could explain this change?"}};
}

std::vector<TextLine> NewCandidatesPanel() {
  return {{"New alternative candidates include illnesses that develop AFTER the suspected"},
          {"drug was begun, and recent diagnostic or therapeutic interventions other than"},
          {"the suspected drug or other drugs."},
          {""},
          {"EXAMPLE: An intravenous pyelogram in a patient with stable"},
          {"chronic renal failure.", 10}};
}

}  // namespace

const Section& AxisIISection() {
  static const Section section{
      "II",
      "Alternative Etiologic Candidates",
      {
          {
              5,
              AnswerSet::kYesNoDontKnow,
              1,
              {{"Is the observed CM a change (exacerbation, recurrence, complication, or"},
               {"new manifestation) in a pre-existing clinical condition (i.e.,"},
               {"a condition present BEFORE or AT THE TIME OF administration of the"},
               {"suspected drug"}},
              14,
              {{"A PREEXISTING CONDITION is one that was present BEFORE or AT THE TIME OF"},
               {"administration of the suspected drug, and which therefore cannot have been"},
               {"caused by the drug."}},
              Then(Step::Question(6)),
              Then(Step::Question(9)),
              Then(Step::Question(9)),
          },
          {
              6,
              AnswerSet::kYesNoDontKnow,
              0,
              {{"Is the preexisting condition commonly followed by this type of change?"}},
              12,
              {{"Conditions that commonly recur or exacerbate spontaneously include, for"},
               {"example, ANGINA PECTORIS, ULCERATIVE COLITIS, BLEEDING PEPTIC ULCER and"},
               {"RHEUMATOID ARTHRITIS"}},
              Score(2, -1, Step::Question(14)),
              Then(Step::Question(8)),
              Then(Step::Question(7)),
          },
          {
              7,
              AnswerSet::kYesNo,
              0,
              NewCandidatesLines(),
              12,
              NewCandidatesPanel(),
              Then(Step::Question(11)),
              Then(Step::Question(14)),
              {},
          },
          {
              8,
              AnswerSet::kYesNo,
              0,
              NewCandidatesLines(),
              12,
              NewCandidatesPanel(),
              Then(Step::Question(11)),
              Score(2, +1, Step::Question(14)),
              {},
          },
          {
              9,
              AnswerSet::kYesNoDontKnow,
              0,
              {{"Is observed the CM consistent in quality and severity with any new"},
               {"alternative etiologic candidates OTHER THAN a preexisting condition?"}},
              12,
              {{"EXAMPLE: Poison Ivy Exposure"},
               {""},
               {"CONSISTENT", 1, "NOT CONSISTENT", 40},
               {"------------------------------", 1, "----------------------------------------",
                40},
               {"Nonpruritic, morbilliform rash", 1, "Erythematous, pruritic, weepy dermatitis",
                40}},
              Then(Step::Question(10)),
              Then(Step::Question(12)),
              Then(Step::Question(14)),
          },
          {
              10,
              AnswerSet::kYesNoDontKnow,
              0,
              {{"Was the observed CM consistent in timing with any of these alternative"},
               {"candidates?"}},
              12,
              {{"Even when the CM is consistent with an alternative etiologic candidate, the"},
               {"candidate is not eligible as a cause if its timing rules it out, that is, if"},
               {"it occurred AFTER the CM."}},
              Then(Step::Question(11)),
              Then(Step::Question(12)),
              Then(Step::Question(14)),
          },
          {
              11,
              AnswerSet::kYesNo,
              0,
              {{"Is the observed CM commonly seen with any of these alternative candidates?"}},
              12,
              {{"A clinical manifestation that is commonly seen with an eligible candidate is"},
               {"one that is both WELL KNOWN and NOT RARE."},
               {""},
               {"EXAMPLE: Lumbar Puncture"},
               {""},
               {"Response = YES", 1, "Response = NO", 40},
               {"--------------", 1, "-------------", 40},
               {"Headache", 1, "Leg Paralysis", 40}},
              // Either answer records that the candidates were weighed, for axis V-C.
              AnswerOutcome{2, -1, FlagChange::kSetAlternativeCandidate, Step::Question(14)},
              AnswerOutcome{0, 0, FlagChange::kSetAlternativeCandidate, Step::Question(14)},
              {},
          },
          {
              12,
              AnswerSet::kYesNoDontKnow,
              0,
              {{"Does the observed CM commonly occur in this type of patient in the absence"},
               {"of recognizable etiologic candidates?"}},
              12,
              {{"EXAMPLES: Headache, fatigue, anxiety"}},
              Then(Step::Test(&TestAfterQuestion12)),
              Score(2, +2, Step::Question(14)),
              Then(Step::Test(&TestAfterQuestion12)),
          },
      }};
  return section;
}

}  // namespace mireltha

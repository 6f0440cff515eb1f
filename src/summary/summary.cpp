#include "summary/summary.h"

#include <array>
#include <string>

#include "screen/frame.h"

namespace mireltha {

namespace {

constexpr std::string_view kSummaryTitle = "SUMMARY AND EVALUATION";
constexpr std::string_view kVerdictLead =
    "Given the evidence you presented, the observed clinical manifestation";
constexpr std::string_view kVerdictStart = "as a result of a drug is ";

// Bright white, blinking, on black: the category word alone stands out.
constexpr int kCategoryForeground = 31;

constexpr std::array<std::string_view, 7> kHeadings = {
    "",
    "AXIS I - Previous General Experience With the Drug",
    "AXIS II - Alternative Etiologic Agents",
    "AXIS III - Timing of Events",
    "AXIS IV - Drug Levels and Evidence of Overdose",
    "AXIS V - Dechallenge",
    "AXIS VI - Rechallenge",
};

std::vector<TextLine> AxisIStatement(int score) {
  switch (score) {
    case 1:
      return {{"The clinical manifestation  is well accepted as an ADR to the", 1},
              {"suspected drug.", 1}};
    case 0:
      return {{"The clinical manifestation is not well known or the", 1}, {"drug is too new.", 1}};
    case -1:
      return {{"The clinical manifestation is previously unreported as an ADR", 1},
              {"to a well known drug", 1}};
    default:
      return {};
  }
}

std::vector<TextLine> AxisIIStatement(int score) {
  switch (score) {
    case 2:
      return {{"There is no good alternative candidate to explain this", 1},
              {"clinical manifestation", 1}};
    case 1:
      return {{"This is an unexplained exacerbation or recurrence of an", 1},
              {"underlying illness", 1}};
    case 0:
      return {{"Other candidates exist, but no good ones", 1}};
    case -1:
      return {{"There is a good alternative candidate to explain this", 1},
              {"clinical manifestation", 1}};
    default:
      return {};
  }
}

std::vector<TextLine> AxisIIIStatement(int score) {
  switch (score) {
    case 1:
      return {{"The timing is as expected for the adverse drug reaction to", 1},
              {"occur with this drug", 1}};
    case 0:
      return {{"The timing of the CM in relation to the drug administration", 1},
              {"is equivocal or non-assessable", 1}};
    case -2:
      return {{"The timing of the adverse drug reaction in relation to the", 1},
              {"drug administration is inconsistent", 1}};
    default:
      return {};
  }
}

std::vector<TextLine> AxisIVStatement(int score) {
  switch (score) {
    case 1:
      return {{"The drug level or other data provide unequivocal evidence of", 1}, {"overdose", 1}};
    case 0:
      return {{"The evidence supporting drug overdose is either", 1},
              {"(1) Unobtained (2) Unknown or (3) Equivocal", 1}};
    case -1:
      return {{"The drug level is strongly against the possibility of", 1}, {"drug overdose", 1}};
    default:
      return {};
  }
}

std::vector<TextLine> AxisVStatement(int score) {
  switch (score) {
    case 1:
      return {
          {"(1) The clinical manifestation improves suitably after", 1},
          {"dechallenge OR", 5},
          {"(2) The nature of the clinical manifestation prevents assessment of dechallenge", 1},
          {"for an otherwise likely adverse drug reaction", 5}};
    case 0:
      return {{"(1) The clinical manifestation improved after dechallenge", 1},
              {"but the degree or rate of improvement are unexpected, OR", 5},
              {"(2) The clinical manifestation has been treated by an auxiliary maneuver.", 1}};
    case -1:
      return {{"(1) The clinical manifestation improves without dechallenge OR", 1},
              {"(2) A potientially reversible clinical manifestation fails to improve after", 1},
              {"dechallenge with the drug", 5}};
    default:
      return {};
  }
}

std::vector<TextLine> AxisVIStatement(int score) {
  switch (score) {
    case 1:
      return {{"The clinical manifestation unequivocally recurs or exacerbates", 1},
              {"on rechallenge with the drug", 1}};
    case 0:
      return {{"(1) No rechallenge with the drug was attempted, OR", 1},
              {"(2) The response of the clinical manifestation was obscured by", 1},
              {"an auxiliary maneuver", 5}};
    case -1:
      return {{"The clinical manifestation fails to recur or exacerbate", 1},
              {"on rechallenge with the drug", 1}};
    default:
      return {};
  }
}

// Every block but the first on page 2 is preceded by an empty line.
void PrintAxisBlock(Console& console, const EvaluationRecord& record, int axis,
                    bool leadingEmptyLine) {
  if (leadingEmptyLine) console.PrintText("", true);
  console.PrintText(AxisHeading(axis), true);
  console.PrintText("", true);
  for (const TextLine& line :
       AxisStatement(axis, record.axisScore[static_cast<std::size_t>(axis)])) {
    PrintTextLine(console, line);
  }
}

// The key prompt stands on a fixed row whatever the statements above it took.
void PromptForKey(Session& session, int row) {
  PrintKeyPrompt(session, row, kPressAnyKey);
  WaitForKey(session);
}

}  // namespace

std::string_view AxisHeading(int axis) {
  if (axis < 1 || axis > 6) return {};
  return kHeadings[static_cast<std::size_t>(axis)];
}

std::vector<TextLine> AxisStatement(int axis, int score) {
  switch (axis) {
    case 1:
      return AxisIStatement(score);
    case 2:
      return AxisIIStatement(score);
    case 3:
      return AxisIIIStatement(score);
    case 4:
      return AxisIVStatement(score);
    case 5:
      return AxisVStatement(score);
    case 6:
      return AxisVIStatement(score);
    default:
      return {};
  }
}

std::string_view CategoryForTotal(int total) {
  if (total > 5) return "DEFINITE";
  if (total == 4 || total == 5) return "PROBABLE";
  if (total >= 0 && total < 4) return "POSSIBLE";
  return "UNLIKELY";
}

void ScoreRecord(EvaluationRecord& record) {
  // Added to rather than assigned: the record starts every evaluation at 0.
  for (int axis = 1; axis <= 6; ++axis) {
    record.totalScore = static_cast<std::int16_t>(record.totalScore +
                                                  record.axisScore[static_cast<std::size_t>(axis)]);
  }
  record.causalityCategory = std::string(CategoryForTotal(record.totalScore));
}

void ShowSummary(Session& session, EvaluationRecord& record) {
  Console& console = session.console;

  DrawTitleBar(session);
  console.TabTo(CentreColumn(kSummaryTitle));
  console.PrintText(kSummaryTitle, true);
  console.PrintText(std::string(79, static_cast<char>(kRuleGlyph)), true);
  for (int axis = 1; axis <= 3; ++axis) PrintAxisBlock(console, record, axis, true);
  PromptForKey(session, 23);

  // Page 2 keeps the title bar and rule of page 1: only the viewport is cleared.
  SetBodyColours(session);
  console.ClearText();
  for (int axis = 4; axis <= 6; ++axis) PrintAxisBlock(console, record, axis, axis > 4);

  ScoreRecord(record);

  console.PrintText("", true);
  console.PrintText("", true);
  console.PrintText(kVerdictLead, true);
  console.PrintText(kVerdictStart, false);
  console.SetColours(kCategoryForeground, 0, 0);
  console.PrintText(record.causalityCategory, true);
  PromptForKey(session, 24);
}

}  // namespace mireltha

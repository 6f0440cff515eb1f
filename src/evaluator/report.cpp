#include "evaluator/report.h"

#include <array>

#include "evaluator/graph_index.h"
#include "evaluator/text.h"
#include "summary/statements.h"

namespace mireltha::evaluator {

namespace {

constexpr std::string_view kCitation = "Kramer, et al. JAMA 1979; 242:623-32.";

constexpr std::array<std::string_view, 7> kAxisNames = {"", "I", "II", "III", "IV", "V", "VI"};

std::string_view FlagName(FlagChange flag) {
  switch (flag) {
    case FlagChange::kSetAlternativeCandidate:
      return "alternativeCandidateFlag";
    case FlagChange::kSetDoseRelated:
    case FlagChange::kClearDoseRelated:
      return "doseRelatedFlag";
    default:
      return {};
  }
}

std::string_view FlagWords(FlagChange flag) {
  switch (flag) {
    case FlagChange::kSetAlternativeCandidate:
      return "sets the alternative-candidate flag";
    case FlagChange::kSetDoseRelated:
      return "sets the dose-related flag";
    case FlagChange::kClearDoseRelated:
      return "clears the dose-related flag";
    default:
      return {};
  }
}

// The statement lines as the summary prints them: a line at column 5 after four blanks.
template <typename Each>
void ForEachStatementLine(int axis, int score, Each each) {
  for (const auto& line : AxisStatement(axis, score)) {
    std::string text(static_cast<std::size_t>(line.column > 1 ? line.column - 1 : 0), ' ');
    text += line.text;
    each(text);
  }
}

std::string_view FirstLine(int questionNumber) {
  const QuestionRef ref = QuestionNumbered(questionNumber);
  if (ref.question == nullptr || ref.question->lines.empty()) return {};
  return ref.question->lines.front().text;
}

bool Readable(const CaseReport& report) {
  return report.input.readError.empty();
}

void AppendNext(std::string& out, const Step& next) {
  switch (next.kind) {
    case Step::Kind::kQuestion:
      out += "question ";
      AppendInteger(out, next.question);
      break;
    case Step::Kind::kSummary:
      out += "the summary";
      break;
    case Step::Kind::kTest:
      out += "the ";
      out += RecordTestName(next.test);
      break;
  }
}

void AppendChange(std::string& out, int axis, int change) {
  out += "axis ";
  out += AxisName(axis);
  out += ' ';
  AppendSigned(out, change);
}

// ---- JSON

void AppendJsonKey(std::string& out, std::string_view key) {
  out += '"';
  out += key;
  out += "\":";
}

// {"I":...,"VI":...}, each axis's value written by each(axis).
template <typename Each>
void AppendJsonAxes(std::string& out, Each each) {
  out += '{';
  for (int axis = 1; axis <= 6; ++axis) {
    if (axis > 1) out += ',';
    AppendJsonKey(out, AxisName(axis));
    each(axis);
  }
  out += '}';
}

void AppendJsonPath(std::string& out, const CaseResult& result) {
  out += '[';
  for (std::size_t i = 0; i < result.path.size(); ++i) {
    const PathEntry& entry = result.path[i];
    if (i > 0) out += ',';
    if (entry.isTest) {
      out += "{\"test\":";
      AppendJsonString(out, RecordTestName(entry.test));
    } else {
      out += "{\"question\":";
      AppendInteger(out, entry.question);
      out += ",\"answer\":\"";
      out += LetterOf(entry.answer);
      out += '"';
    }
    out += ",\"axis\":";
    AppendInteger(out, entry.axis);
    out += ",\"change\":";
    AppendInteger(out, entry.change);
    out += '}';
  }
  out += ']';
}

void AppendJsonSetBy(std::string& out, const CaseResult& result, int axis) {
  const int index = result.setBy[static_cast<std::size_t>(axis)];
  if (index < 0) {
    out += "null";
    return;
  }
  const PathEntry& entry = result.path[static_cast<std::size_t>(index)];
  if (entry.isTest) {
    out += "{\"test\":";
    AppendJsonString(out, RecordTestName(entry.test));
  } else {
    out += "{\"question\":";
    AppendInteger(out, entry.question);
  }
  out += '}';
}

void AppendJsonWhatIfs(std::string& out, const std::vector<WhatIf>& whatIfs) {
  out += '[';
  for (std::size_t i = 0; i < whatIfs.size(); ++i) {
    const WhatIf& whatIf = whatIfs[i];
    if (i > 0) out += ',';
    out += "{\"question\":";
    AppendInteger(out, whatIf.question);
    out += ",\"answer\":\"";
    out += LetterOf(whatIf.given);
    out += "\",\"instead\":\"";
    out += LetterOf(whatIf.instead);
    out += "\",\"complete\":";
    out += whatIf.complete ? "true" : "false";
    out += ",\"category\":";
    if (whatIf.complete) {
      AppendJsonString(out, whatIf.category);
    } else {
      out += "null";
    }
    out += ",\"total\":";
    AppendInteger(out, whatIf.total);
    out += ",\"missing\":";
    if (whatIf.complete) {
      out += "null";
    } else {
      AppendInteger(out, whatIf.missing);
    }
    out += '}';
  }
  out += ']';
}

void AppendJsonScreens(std::string& out, const std::vector<ScreenText>& screens) {
  out += '[';
  for (std::size_t i = 0; i < screens.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"shows\":";
    AppendJsonString(out, screens[i].shows);
    out += ",\"rows\":[";
    for (std::size_t row = 0; row < screens[i].rows.size(); ++row) {
      if (row > 0) out += ',';
      AppendJsonString(out, screens[i].rows[row]);
    }
    out += "]}";
  }
  out += ']';
}

// ---- text

void AppendTextPath(std::string& out, const CaseResult& result) {
  out += "Path:\n";
  for (const PathEntry& entry : result.path) {
    if (entry.isTest) {
      out += "  ";
      out += RecordTestName(entry.test);
      out += ": ";
      if (entry.axis != 0) {
        AppendChange(out, entry.axis, entry.change);
      } else {
        out += "no score change";
      }
      out += ", then ";
      AppendNext(out, entry.next);
      out += '\n';
      continue;
    }
    std::string number = "Q";
    AppendInteger(number, entry.question);
    std::string change;
    if (entry.axis != 0) {
      change = AxisName(entry.axis);
      change += ' ';
      AppendSigned(change, entry.change);
    }
    out += "  ";
    out += number;
    out.append(number.size() < 4 ? 4 - number.size() : 0, ' ');
    out += ' ';
    out += LetterOf(entry.answer);
    out += "  ";
    out += change;
    out.append(change.size() < 7 ? 7 - change.size() : 0, ' ');
    out += ' ';
    out += FirstLine(entry.question);
    out += '\n';
    if (entry.flag != FlagChange::kNone) {
      out += "                   (";
      out += FlagWords(entry.flag);
      out += ")\n";
    }
  }
}

void AppendTextScores(std::string& out, const CaseResult& result) {
  for (int axis = 1; axis <= 6; ++axis) {
    std::string line = "  ";
    line += AxisName(axis);
    line.append(6 - line.size(), ' ');
    std::string score;
    AppendSigned(score, result.record.axisScore[static_cast<std::size_t>(axis)]);
    line.append(score.size() < 3 ? 3 - score.size() : 0, ' ');
    line += score;
    line += "  ";
    const int index = result.setBy[static_cast<std::size_t>(axis)];
    if (index < 0) {
      line += "not changed by any answer or test";
    } else {
      const PathEntry& entry = result.path[static_cast<std::size_t>(index)];
      line += "set by ";
      if (entry.isTest) {
        line += "the ";
        line += RecordTestName(entry.test);
      } else {
        line += "question ";
        AppendInteger(line, entry.question);
      }
    }
    out += line;
    out += '\n';
  }
}

void AppendTextWhatIfs(std::string& out, const std::vector<WhatIf>& whatIfs) {
  out += "What if one answer were different:\n";
  if (whatIfs.empty()) out += "  (no question was answered)\n";
  for (const WhatIf& whatIf : whatIfs) {
    out += "  Q";
    AppendInteger(out, whatIf.question);
    out += ' ';
    out += LetterOf(whatIf.given);
    out += " -> ";
    out += LetterOf(whatIf.instead);
    out += ": ";
    if (whatIf.complete) {
      out += whatIf.category;
      out += " (total ";
      AppendSigned(out, whatIf.total);
      out += ')';
    } else {
      out += "the path then needs an answer to question ";
      AppendInteger(out, whatIf.missing);
    }
    out += '\n';
  }
}

}  // namespace

void AppendUnusedAnswer(std::string& out, const UnusedAnswer& unused) {
  if (unused.question > 0) {
    AppendInteger(out, unused.question);
  } else {
    out += '#';
    AppendInteger(out, unused.reply);
  }
  out += '=';
  out += LetterOf(unused.answer);
}

std::string_view AxisName(int axis) {
  if (axis < 1 || axis > 6) return {};
  return kAxisNames[static_cast<std::size_t>(axis)];
}

void AppendCsvHeader(std::string& out, bool whatIf) {
  out += "case,complete,I,II,III,IV,V,VI,total,category,unused,error";
  if (whatIf) out += ",whatIf";
  out += '\n';
}

void AppendCsvRow(std::string& out, const CaseReport& report) {
  const CaseResult& result = report.result;
  if (report.input.named) AppendCsvField(out, report.input.name);
  out += ',';
  const bool readable = Readable(report);
  out += readable && result.complete ? "true" : "false";
  for (int axis = 1; axis <= 6; ++axis) {
    out += ',';
    if (readable) AppendInteger(out, result.record.axisScore[static_cast<std::size_t>(axis)]);
  }
  out += ',';
  if (readable) AppendInteger(out, result.record.totalScore);
  out += ',';
  if (readable && result.complete) out += result.record.causalityCategory;
  out += ',';
  if (readable) {
    for (std::size_t i = 0; i < result.unused.size(); ++i) {
      if (i > 0) out += ';';
      AppendUnusedAnswer(out, result.unused[i]);
    }
  }
  out += ',';
  AppendCsvField(out, report.error);
  if (report.whatIfs != nullptr) {
    out += ',';
    for (std::size_t i = 0; i < report.whatIfs->size(); ++i) {
      const WhatIf& whatIf = (*report.whatIfs)[i];
      if (i > 0) out += ';';
      AppendInteger(out, whatIf.question);
      out += '=';
      out += LetterOf(whatIf.instead);
      out += ':';
      if (whatIf.complete) {
        out += whatIf.category;
      } else {
        out += "needs ";
        AppendInteger(out, whatIf.missing);
      }
    }
  }
  out += '\n';
}

void AppendJsonReport(std::string& out, const CaseReport& report) {
  const CaseResult& result = report.result;
  const bool readable = Readable(report);
  out += "{\"schema\":";
  AppendInteger(out, kJsonSchema);
  out += ',';
  AppendJsonKey(out, "case");
  if (report.input.named) {
    AppendJsonString(out, report.input.name);
  } else {
    out += "null";
  }
  out += ',';
  AppendJsonKey(out, "line");
  if (report.input.line > 0) {
    AppendInteger(out, report.input.line);
  } else {
    out += "null";
  }
  out += ',';
  AppendJsonKey(out, "complete");
  out += readable && result.complete ? "true" : "false";
  out += ',';
  AppendJsonKey(out, "missing");
  if (readable && !result.complete) {
    AppendInteger(out, result.missing);
  } else {
    out += "null";
  }
  out += ',';
  AppendJsonKey(out, "path");
  if (readable) {
    AppendJsonPath(out, result);
  } else {
    out += "[]";
  }
  out += ',';
  AppendJsonKey(out, "scores");
  if (readable) {
    AppendJsonAxes(out, [&](int axis) {
      AppendInteger(out, result.record.axisScore[static_cast<std::size_t>(axis)]);
    });
  } else {
    out += "null";
  }
  out += ',';
  AppendJsonKey(out, "total");
  if (readable) {
    AppendInteger(out, result.record.totalScore);
  } else {
    out += "null";
  }
  out += ',';
  AppendJsonKey(out, "category");
  if (readable && result.complete) {
    AppendJsonString(out, result.record.causalityCategory);
  } else {
    out += "null";
  }
  out += ',';
  AppendJsonKey(out, "statements");
  if (readable && result.complete) {
    AppendJsonAxes(out, [&](int axis) {
      out += '[';
      bool first = true;
      ForEachStatementLine(axis, result.record.axisScore[static_cast<std::size_t>(axis)],
                           [&](const std::string& line) {
                             if (!first) out += ',';
                             first = false;
                             AppendJsonString(out, line);
                           });
      out += ']';
    });
  } else {
    out += "null";
  }
  out += ',';
  AppendJsonKey(out, "setBy");
  if (readable) {
    AppendJsonAxes(out, [&](int axis) { AppendJsonSetBy(out, result, axis); });
  } else {
    out += "null";
  }
  out += ',';
  AppendJsonKey(out, "flags");
  out += '[';
  if (readable) {
    bool first = true;
    for (const PathEntry& entry : result.path) {
      if (entry.isTest || entry.flag == FlagChange::kNone) continue;
      if (!first) out += ',';
      first = false;
      out += "{\"question\":";
      AppendInteger(out, entry.question);
      out += ",\"flag\":\"";
      out += FlagName(entry.flag);
      out += "\",\"value\":";
      out += entry.flag == FlagChange::kClearDoseRelated ? "false" : "true";
      out += '}';
    }
  }
  out += "],";
  AppendJsonKey(out, "unused");
  out += '[';
  if (readable) {
    for (std::size_t i = 0; i < result.unused.size(); ++i) {
      if (i > 0) out += ',';
      out += '"';
      AppendUnusedAnswer(out, result.unused[i]);
      out += '"';
    }
  }
  out += "],";
  AppendJsonKey(out, "error");
  if (report.error.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, report.error);
  }
  out += ',';
  AppendJsonKey(out, "whatIf");
  if (report.whatIfs != nullptr && readable) {
    AppendJsonWhatIfs(out, *report.whatIfs);
  } else {
    out += "null";
  }
  if (report.screens != nullptr) {
    out += ',';
    AppendJsonKey(out, "screens");
    AppendJsonScreens(out, *report.screens);
  }
  out += "}\n";
}

void AppendTextReport(std::string& out, const CaseReport& report) {
  const CaseResult& result = report.result;
  if (report.input.named) {
    out += "Case: ";
    AppendShown(out, report.input.name);
    if (report.input.line > 0) {
      out += " (line ";
      AppendInteger(out, report.input.line);
      out += ')';
    }
    out += '\n';
  } else if (report.input.line > 0) {
    out += "Line ";
    AppendInteger(out, report.input.line);
    out += '\n';
  }
  if (!report.error.empty()) {
    out += "Error: ";
    out += report.error;
    out += '\n';
  }
  if (!Readable(report)) return;

  AppendTextPath(out, result);
  out += '\n';
  if (!result.complete) {
    out += "INCOMPLETE: the path needs an answer to question ";
    AppendInteger(out, result.missing);
    out += ":\n  ";
    out += FirstLine(result.missing);
    out += "\n\nScores so far (not a verdict):\n";
    AppendTextScores(out, result);
    out += "  total ";
    AppendSigned(out, result.record.totalScore);
    out += '\n';
  } else {
    out += "Scores:\n";
    AppendTextScores(out, result);
    out += "\nSummary:\n";
    for (int axis = 1; axis <= 6; ++axis) {
      out += '\n';
      out += AxisHeading(axis);
      out += "\n\n";
      ForEachStatementLine(axis, result.record.axisScore[static_cast<std::size_t>(axis)],
                           [&](const std::string& line) {
                             out += line;
                             out += '\n';
                           });
    }
    out += "\nTotal score: ";
    AppendSigned(out, result.record.totalScore);
    out += "\nCausality category: ";
    out += result.record.causalityCategory;
    out += '\n';
  }
  if (report.whatIfs != nullptr) {
    out += '\n';
    AppendTextWhatIfs(out, *report.whatIfs);
  }
  if (!result.unused.empty()) {
    out += "\nUnused answers: ";
    for (std::size_t i = 0; i < result.unused.size(); ++i) {
      if (i > 0) out += ", ";
      AppendUnusedAnswer(out, result.unused[i]);
    }
    out += '\n';
  }
  out += '\n';
  out += kCitation;
  out += '\n';
  if (report.screens != nullptr) {
    for (std::size_t i = 0; i < report.screens->size(); ++i) {
      const ScreenText& screen = (*report.screens)[i];
      out += "\n--- screen ";
      AppendInteger(out, static_cast<long>(i + 1));
      out += " of ";
      AppendInteger(out, static_cast<long>(report.screens->size()));
      out += ": ";
      out += screen.shows;
      out += " ---\n";
      for (const std::string& row : screen.rows) {
        out += row;
        out += '\n';
      }
    }
  }
}

}  // namespace mireltha::evaluator

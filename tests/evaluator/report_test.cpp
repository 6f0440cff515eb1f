// What the reports write: UTF-8 checked byte by byte, JSON strings and CSV fields escaped so
// any input stays one line of well-formed UTF-8, and the facts each format carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluator/case_evaluator.h"
#include "evaluator/json_line.h"
#include "evaluator/text.h"

namespace mireltha::evaluator {
namespace {

using namespace std::string_literals;

TEST(TextTest, Utf8IsCheckedByteByByte) {
  struct Case {
    std::string text;
    std::size_t firstInvalid;
  };
  const std::size_t none = std::string_view::npos;
  const std::vector<Case> cases = {
      {"plain", none},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", none},  // é € and an emoji
      {"a\x80", 1},                                    // a lone continuation byte
      {"\xC0\x80", 0},                                 // an overlong NUL
      {"\xE0\x80\xAF", 0},                             // an overlong slash
      {"\xED\xA0\x80", 0},                             // a surrogate
      {"\xF4\x90\x80\x80", 0},                         // past U+10FFFF
      {"ok\xE2\x82", 2},                               // cut short
      {"\xFF", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstInvalidUtf8(c.text), c.firstInvalid) << c.text;
}

TEST(TextTest, JsonStringsAndShownTextEscapeWhatWouldBreakALine) {
  struct Case {
    std::string text;
    std::string json;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"a\"b\\c", R"("a\"b\\c")", "a\"b\\c"},
      {"\n\r\t\x01\x1F"s, R"("\u000a\u000d\u0009\u0001\u001f")", R"(\x0A\x0D\x09\x01\x1F)"},
      {"nul\0end"s, R"("nul\u0000end")", R"(nul\x00end)"},
      {"\x7F", R"("\u007f")", R"(\x7F)"},
      {"\xC2\x85", R"("\u0085")", R"(\u0085)"},  // NEL, a C1 control
      {"\xE2\x80\xA8|\xE2\x80\xA9", R"("\u2028|\u2029")", R"(\u2028|\u2029)"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\"",
       "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"bad\xFF\xC3", R"("bad\\xFF\\xC3")", R"(bad\xFF\xC3)"},
  };
  for (const Case& c : cases) {
    std::string json;
    AppendJsonString(json, c.text);
    EXPECT_EQ(json, c.json);
    EXPECT_TRUE(IsJsonValue(json)) << json;
    EXPECT_EQ(FirstInvalidUtf8(json), std::string_view::npos);
    std::string shown;
    AppendShown(shown, c.text);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST(TextTest, CsvFieldsAreQuotedWhereNeeded) {
  struct Case {
    std::string text;
    std::string field;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},     {"", ""},
      {"a,b", "\"a,b\""},     {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {" lead", "\" lead\""}, {"two\nlines", "two\\x0Alines"},
  };
  for (const Case& c : cases) {
    std::string field;
    AppendCsvField(field, c.text);
    EXPECT_EQ(field, c.field);
  }
}

std::string Report(ReportFormat format, const CaseInput& input, bool whatIf = false) {
  CaseEvaluator evaluator({format, false, whatIf, false});
  std::string out;
  evaluator.Report(input, out);
  return out;
}

CaseInput Answers(std::string_view field, std::string name = {}) {
  CaseInput input;
  input.sheet.AddField(field);
  if (!name.empty()) {
    input.named = true;
    input.name = std::move(name);
  }
  return input;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ReportTest, JsonCarriesThePathScoresStatementsAndErrors) {
  const CaseInput complete =
      Answers("1=Y;2=Y;5=N;9=N;12=Y;14=Y;18=Y;19=N;20=N;24=Y;47=N;49=N;13=Y", "line\nbreak \xFF");
  const std::string json = Report(ReportFormat::kJson, complete);
  EXPECT_TRUE(IsJsonValue(json)) << json;
  ASSERT_EQ(json.back(), '\n');
  EXPECT_EQ(json.find('\n'), json.size() - 1) << "one line";
  for (
      const std::string& part : {
          R"("schema":1,"case":"line\u000abreak \\xFF")"s,
          R"("complete":true,"missing":null)"s,
          R"({"question":2,"answer":"Y","axis":1,"change":1})"s,
          R"({"test":"test after question 12","axis":2,"change":1})"s,
          R"("scores":{"I":1,"II":1,"III":0,"IV":0,"V":0,"VI":0},"total":2)"s,
          R"("category":"POSSIBLE")"s,
          R"("II":["This is an unexplained exacerbation or recurrence of an","underlying illness"])"s,
          R"("setBy":{"I":{"question":2},"II":{"test":"test after question 12"},"III":null)"s,
          R"("flags":[{"question":18,"flag":"doseRelatedFlag","value":true}])"s,
          R"("unused":[],"error":"case \"line\\x0Abreak \\xFF\": 13=Y: there is no question 13)"s,
          R"("whatIf":null})"s,
      }) {
    EXPECT_TRUE(Has(json, part)) << part << "\nin " << json;
  }
  // A test entry has no answer key.
  EXPECT_FALSE(Has(json, R"("test":"test after question 12","answer")"));
  // Column 5 lines of a statement keep their indent.
  const std::string definite = Report(
      ReportFormat::kJson, Answers("1=Y;2=Y;5=N;9=N;12=N;14=N;15=N;16=N;17=Y;18=Y;19=N;20=Y;24=Y;"
                                   "47=Y;50=N;51=Y;52=N"));
  EXPECT_TRUE(
      Has(definite,
          R"("V":["(1) The clinical manifestation improves suitably after","    dechallenge OR")"));

  const std::string incomplete = Report(ReportFormat::kJson, Answers("1=Y;2=Y;5=Y;6=Y"));
  EXPECT_TRUE(IsJsonValue(incomplete));
  EXPECT_TRUE(Has(incomplete, R"("complete":false,"missing":14)"));
  EXPECT_TRUE(Has(incomplete, R"("total":0,"category":null,"statements":null)"));
  EXPECT_TRUE(Has(incomplete, R"("error":null)"));
}

TEST(ReportTest, TextIsForAPersonAndMarksWhatIsNoVerdict) {
  const std::string incomplete = Report(ReportFormat::kText, Answers("1=Y;2=Y;5=Y;6=N;7=Y;9=D"));
  EXPECT_TRUE(Has(incomplete,
                  "INCOMPLETE: the path needs an answer to question 8:\n"
                  "  Are there any new alternative candidates that could explain"))
      << incomplete;
  EXPECT_TRUE(Has(incomplete, "Scores so far (not a verdict):"));
  EXPECT_FALSE(Has(incomplete, "Causality category"));
  EXPECT_TRUE(Has(incomplete, "  Q2   Y  I +1    Is the observed CM known to occur"));
  EXPECT_TRUE(Has(incomplete, "  I    +1  set by question 2\n"));
  EXPECT_TRUE(Has(incomplete, "Unused answers: 7=Y, 9=D"));
  EXPECT_TRUE(Has(incomplete, "Kramer, et al. JAMA 1979; 242:623-32.\n"));

  const std::string complete = Report(ReportFormat::kText, Answers("DYDDYDDDDD"), true);
  EXPECT_TRUE(
      Has(complete,
          "AXIS II - Alternative Etiologic Agents\n\nOther candidates exist, but no good ones\n"));
  EXPECT_TRUE(Has(complete, "  III   0  not changed by any answer or test\n"));
  EXPECT_TRUE(Has(complete, "Total score: 0\nCausality category: POSSIBLE\n"));
  EXPECT_TRUE(Has(complete, "What if one answer were different:\n  Q1 D -> Y: "));
  EXPECT_TRUE(Has(complete, "  dose test: no score change, then question 35\n"));
}

TEST(ReportTest, CsvIsOneRowACase) {
  std::string header;
  AppendCsvHeader(header, false);
  EXPECT_EQ(header, "case,complete,I,II,III,IV,V,VI,total,category,unused,error\n");
  EXPECT_EQ(Report(ReportFormat::kCsv, Answers("DYDDYDDDDDY", "a, \"b\"")),
            "\"a, \"\"b\"\"\",true,0,0,0,0,0,0,0,POSSIBLE,#11=Y,\n");
  EXPECT_EQ(Report(ReportFormat::kCsv, Answers("1=N;3=N;4=Y;2=Y;13=Y")),
            ",false,-1,0,0,0,0,0,-1,,2=Y,\"13=Y: there is no question 13 (the questions are 1 "
            "to 56 but 13, 25, 30, 45, 48 and 54)\"\n");
  CaseInput unreadable;
  unreadable.line = 9;
  unreadable.readError = "a NUL byte at column 3";
  EXPECT_EQ(Report(ReportFormat::kCsv, unreadable),
            ",false,,,,,,,,,,line 9: a NUL byte at column 3\n");
  CaseEvaluator whatIf({ReportFormat::kCsv, false, true, false});
  std::string row;
  whatIf.Report(
      Answers("1=Y;2=Y;5=N;9=N;12=N;14=N;15=N;16=N;17=Y;18=Y;19=N;20=Y;24=Y;47=Y;50=N;51=Y;52=N"),
      row);
  EXPECT_TRUE(Has(row, ",DEFINITE,,,1=N:needs 3;1=D:needs 3;2=N:DEFINITE;")) << row;
}

TEST(ReportTest, StrictMakesUnusedAnswersAnError) {
  const CaseInput input = Answers("DYDDYDDDDDYN", "c");
  for (const bool strict : {false, true}) {
    CaseEvaluator evaluator({ReportFormat::kCsv, strict, false, false});
    std::string row;
    EXPECT_EQ(evaluator.Report(input, row), !strict);
    EXPECT_EQ(Has(row, "c,true,0,0,0,0,0,0,0,POSSIBLE,#11=Y;#12=N,"), true) << row;
    EXPECT_EQ(Has(row, "case \"\"c\"\": answers the path does not use (--strict): #11=Y, #12=N"),
              strict)
        << row;
  }
}

}  // namespace
}  // namespace mireltha::evaluator

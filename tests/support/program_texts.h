// The program's fixed prompts and messages as the tests expect them, written here once and on
// their own, so that a changed text in the program fails the tests that read it.
#pragma once

#include <string>

namespace mireltha::testing {

inline const std::string kColourQuestion = "Do You Want Color? (Y/N) ";
inline const std::string kPressAnyKey = "PRESS ANY KEY TO CONTINUE";
inline const std::string kQuestionLabel = "Question #";
inline const std::string kYesLine = "Y = Yes";
inline const std::string kNoLine = "N = No";
inline const std::string kDontKnowLine = "D = Don't Know";
inline const std::string kWhichOne = "Which One? ";
inline const std::string kRedoFromStart = "Redo from start";
inline const std::string kBreakMark = "*Break*";
inline const std::string kReturnToSystem = "Hit any key to return to system";
inline const std::string kSummaryTitle = "SUMMARY AND EVALUATION";
inline const std::string kVerdictLead =
    "Given the evidence you presented, the observed clinical manifestation";
inline const std::string kVerdictStart = "as a result of a drug is ";
inline const std::string kRestartPrompt =
    "PRESS R TO RESTART PROGRAM OR ANY OTHER KEY TO EXIT TO DOS";

}  // namespace mireltha::testing

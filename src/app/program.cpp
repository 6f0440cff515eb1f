#include "app/program.h"

#include "app/screens.h"
#include "app/start_up.h"
#include "questionnaire/question_procedure.h"
#include "screen/frame.h"
#include "summary/summary.h"

namespace mireltha {

int RunProgram(Console& console) {
  try {
    Session session(console);
    EvaluationRecord record;
    const bool colourChosenByOption = ScanCommandLine(console.CommandTail(), session.scheme);
    ChooseDisplayMode(session, colourChosenByOption);
    ShowSplash(session);
    ShowIntroduction(session);
    for (;;) {
      if (RunEvaluation(session, record) == EvaluationEnd::kSummary) ShowSummary(session, record);
      if (!ShowClosingScreen(session)) break;
      ResetEvaluation(record);
    }
    UseColours(console, kBrightWhiteOnBlack);
    console.ClearText();
    console.EndProcess(exit_status::kNormal);
  } catch (const ProcessEnd& end) {
    return end.status;
  }
}

}  // namespace mireltha

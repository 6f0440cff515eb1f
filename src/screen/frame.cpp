#include "screen/frame.h"

#include <cmath>
#include <string>

namespace mireltha {

namespace {

void UseColours(Console& console, const ColourTriple& colours) {
  console.SetColours(colours.foreground, colours.background, colours.border);
}

void PrintRepeated(Console& console, unsigned char glyph, int count, bool endLine) {
  console.PrintText(std::string(static_cast<std::size_t>(count), static_cast<char>(glyph)),
                    endLine);
}

void DrawRule(Console& console) {
  console.SetColours(15, 0, 0);
  PrintRepeated(console, kRuleGlyph, kScreenColumns, false);
}

void AskWithPrompt(Session& session, bool withDontKnow) {
  Console& console = session.console;
  console.MoveCursor(FirstPromptRow(session.promptRowSelector), 1);
  console.PrintText("Y = Yes", true);
  console.PrintText("N = No", true);
  if (withDontKnow) console.PrintText("D = Don't Know", true);
  console.PrintText("", true);
  session.replyText = console.ReadLine("Which One? ");
}

}  // namespace

int CentreColumn(std::string_view text) {
  const float half = (80.0f - static_cast<float>(text.size())) / 2.0f;
  return static_cast<int>(std::nearbyint(half));  // the default rounding mode: ties to even
}

int FirstPromptRow(int promptRowSelector) {
  switch (promptRowSelector) {
    case 1:
      return 8;
    case 2:
      return 10;
    case 3:
      return 16;
    default:
      return 6;
  }
}

void SetTitleColours(Session& session) {
  UseColours(session.console, session.scheme.titleColours);
}
void SetBodyColours(Session& session) {
  UseColours(session.console, session.scheme.bodyColours);
}

void DrawTitleBar(Session& session) {
  Console& console = session.console;
  console.SetViewport(1, kScreenRows);
  SetTitleColours(session);
  console.PrintBlanks(kScreenColumns);
  console.LineEnd();
  console.MoveCursor(1, CentreColumn(kProgramTitle));
  console.PrintText(kProgramTitle, true);
  DrawRule(console);
  SetBodyColours(session);
  console.SetViewport(3, kScreenRows);
  console.ClearViewport();
}

void DrawAxisHeader(Session& session, std::string_view axisLabel, std::string_view axisTitle,
                    int questionNumber) {
  Console& console = session.console;
  console.SetViewport(1, kScreenRows);
  const int titleColumn = CentreColumn(axisTitle);
  console.MoveCursor(1, 1);
  SetTitleColours(session);
  console.PrintBlanks(kScreenColumns);
  console.LineEnd();
  console.MoveCursor(1, 1);
  console.PrintText(std::string("AXIS ") + std::string(axisLabel), false);
  console.TabTo(titleColumn);
  console.PrintText(axisTitle, false);
  console.TabTo(67);
  console.PrintText("Question #", false);
  console.PrintInteger(questionNumber, true);
  DrawRule(console);
  SetBodyColours(session);
  console.SetViewport(3, kScreenRows);
  console.ClearViewport();
}

void DrawFooter(Session& session) {
  Console& console = session.console;
  console.MoveCursor(23, 1);
  PrintRepeated(console, kRuleGlyph, 79, true);
  console.PrintText("Select a LETTER RESPONSE and press ENTER", false);
  console.PrintBlanks(4);
  console.PrintText("E = EXIT", true);
}

void DrawBoxedText(Session& session, std::string_view text) {
  Console& console = session.console;
  const int centre = CentreColumn(text);
  const int length = static_cast<int>(text.size());
  SetBodyColours(session);
  const int left = centre - 1;
  console.TabTo(left);
  console.PrintText(std::string(1, static_cast<char>(218)), false);
  PrintRepeated(console, 196, length + 2, false);
  console.PrintText(std::string(1, static_cast<char>(191)), true);
  console.TabTo(left);
  console.PrintText(std::string(1, static_cast<char>(179)) + " " + std::string(text) + " " +
                        std::string(1, static_cast<char>(179)),
                    true);
  console.TabTo(left);
  console.PrintText(std::string(1, static_cast<char>(192)), false);
  PrintRepeated(console, 196, length + 2, false);
  console.PrintText(std::string(1, static_cast<char>(217)), true);
}

void PrintLineFrom(Console& console, int column, std::string_view text) {
  if (column > 1) console.TabTo(column);
  console.PrintText(text, true);
}

void PrintTextLine(Console& console, const TextLine& line) {
  if (line.rightText.empty()) {
    PrintLineFrom(console, line.column, line.text);
    return;
  }
  if (line.column > 1) console.TabTo(line.column);
  console.PrintText(line.text, false);
  PrintLineFrom(console, line.rightColumn, line.rightText);
}

void PrintKeyPrompt(Session& session, int row, std::string_view prompt) {
  session.console.MoveCursor(row, CentreColumn(prompt));
  SetTitleColours(session);
  session.console.PrintText(prompt, true);
}

void WaitForKey(Session& session) {
  session.replyText = session.console.WaitKey();
}

void AskYesNoDontKnow(Session& session) {
  AskWithPrompt(session, true);
}
void AskYesNo(Session& session) {
  AskWithPrompt(session, false);
}

}  // namespace mireltha

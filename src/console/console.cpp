#include "console/console.h"

#include "console/line_editor.h"

namespace mireltha {

std::string UpperCaseLetters(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

Console::Console(ConsoleDevice& device, std::string_view arguments) : device_(device) {
  const std::size_t first = arguments.find_first_not_of(' ');
  commandTail_ = first == std::string_view::npos ? "" : UpperCaseLetters(arguments.substr(first));
}

KeyText Console::PollKey() {
  while (auto event = device_.Poll()) {
    if (!event->IsBreak()) return event->text;
  }
  return {};
}

KeyText Console::WaitKey() {
  for (;;) {
    KeyEvent event = device_.Wait(*this);
    if (!event.IsBreak()) return event.text;
  }
}

std::string Console::ReadLine(std::string_view prompt) {
  for (;;) {
    PrintText(prompt, false);
    // A prompt that filled its row leaves the reply to start on the next row; that move is the
    // line end an empty reply needs, so such a reply must not end the line again.
    const bool promptFilledRow = CursorColumn() > kScreenColumns;
    LineEditor editor(*this);
    for (bool editing = true; editing;) {
      SetCursorVisible(true);
      const KeyEvent key = device_.Wait(*this);
      SetCursorVisible(false);
      switch (editor.Feed(key)) {
        case LineEditor::KeyResult::kEditing:
          break;
        case LineEditor::KeyResult::kBeep:
          Beep();
          break;
        case LineEditor::KeyResult::kEntered:
          editing = false;
          break;
        case LineEditor::KeyResult::kBreak:
          PrintText("*Break*", false);
          LineEnd();
          PrintText("Hit any key to return to system", false);
          WaitKey();
          EndProcess(exit_status::kBreak);
      }
    }
    if (!(promptFilledRow && editor.Line().empty())) editor.Finish();
    Reply reply = ApplyReplyRules(editor.Line());
    if (!reply.redo) return std::move(reply.text);
    PrintText("Redo from start", true);
  }
}

void Console::EndProcess(int status) {
  SetCursorVisible(true);
  throw ProcessEnd{status};
}

}  // namespace mireltha

// One case as read: where it came from, its name and its answers, or why its line could not be
// read.
#pragma once

#include <string>

#include "evaluator/answers.h"

namespace mireltha::evaluator {

struct CaseInput {
  long line = 0;  // the line of a batch, 0 for a case given on the command line
  bool named = false;
  std::string name;
  AnswerSheet sheet;
  std::string readError;  // set when the line could not be read; nothing else is then

  void Clear() {
    line = 0;
    named = false;
    name.clear();
    sheet.Clear();
    readError.clear();
  }
};

}  // namespace mireltha::evaluator

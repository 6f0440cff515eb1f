#include "evaluator/json_line.h"

#include <string>

#include "evaluator/text.h"

namespace mireltha::evaluator {

namespace {

// Deep enough for any sensible case; a deeper value is refused rather than recursed into.
constexpr int kDeepestNesting = 64;

struct JsonFailure {
  std::string message;
};

class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  std::size_t Offset() const { return at_; }
  std::string_view Slice(std::size_t from) const { return text_.substr(from, at_ - from); }

  [[noreturn]] void Fail(std::string_view what) const {
    std::string message = "not valid JSON at column ";
    AppendInteger(message, static_cast<long>(at_ + 1));
    message += ": ";
    message += what;
    throw JsonFailure{std::move(message)};
  }

  void Expect(char c) {
    SkipBlanks();
    if (Peek() != c) Fail(std::string("expected ") + c);
    ++at_;
  }

  // After a member or an element: true at the closing bracket (taken), false after a comma.
  bool EndOrComma(char closing) {
    SkipBlanks();
    if (Peek() == closing) {
      ++at_;
      return true;
    }
    if (Peek() != ',') Fail(std::string("expected , or ") + closing);
    ++at_;
    return false;
  }

  // The elements of an array or the members of an object, its opening bracket next: each(),
  // after the blanks before it, reads one; the commas and the closing bracket are taken here.
  template <typename Each>
  void Items(char opening, char closing, Each each) {
    Expect(opening);
    SkipBlanks();
    if (Peek() == closing) {
      ++at_;
      return;
    }
    for (;;) {
      SkipBlanks();
      each();
      if (EndOrComma(closing)) return;
    }
  }

  // The members of an object: each() reads the value of the member named key, after its blanks.
  template <typename Each>
  void Members(std::string& key, Each each) {
    Items('{', '}', [&] {
      String(key);
      Expect(':');
      SkipBlanks();
      each();
    });
  }

  // A string, decoded into out.
  void String(std::string& out) {
    out.clear();
    if (Peek() != '"') Fail("expected a string");
    ++at_;
    for (;;) {
      if (AtEnd()) Fail("a string is not closed");
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return;
      }
      if (c < 0x20) Fail("a control character inside a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++at_;
        continue;
      }
      ++at_;
      if (AtEnd()) Fail("a string is not closed");
      const char escape = text_[at_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out += escape;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          AppendCodePoint(out, UnicodeEscape());
          break;
        default:
          --at_;
          Fail("an unknown escape in a string");
      }
    }
  }

  // Any value, read over; nesting beyond the limit is refused.
  void SkipValue(int depth = 0) {
    SkipBlanks();
    if (depth > kDeepestNesting) Fail("values nested too deeply");
    switch (Peek()) {
      case '"':
        String(scratch_);
        return;
      case '{':
        Members(scratch_, [&] { SkipValue(depth + 1); });
        return;
      case '[':
        Items('[', ']', [&] { SkipValue(depth + 1); });
        return;
      case 't':
        Literal("true");
        return;
      case 'f':
        Literal("false");
        return;
      case 'n':
        Literal("null");
        return;
      default:
        Number();
        return;
    }
  }

  void Number() {
    const std::size_t start = at_;
    if (Peek() == '-') ++at_;
    if (Peek() == '0') {
      ++at_;
    } else if (!Digits()) {
      at_ = start;
      Fail("expected a value");
    }
    if (Peek() == '.') {
      ++at_;
      if (!Digits()) Fail("expected digits after the decimal point");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      if (!Digits()) Fail("expected digits in the exponent");
    }
  }

 private:
  bool Digits() {
    const std::size_t start = at_;
    while (Peek() >= '0' && Peek() <= '9') ++at_;
    return at_ > start;
  }

  void Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) Fail("expected a value");
    at_ += word.size();
  }

  unsigned Hex4() {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = Peek();
      unsigned digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        Fail("expected four hex digits after \\u");
      }
      value = value * 16 + digit;
      ++at_;
    }
    return value;
  }

  // After "\u": one code point, a surrogate pair taken together.
  char32_t UnicodeEscape() {
    const unsigned first = Hex4();
    if (first >= 0xDC00 && first <= 0xDFFF) Fail("a \\u escape of a lone low surrogate");
    if (first < 0xD800 || first > 0xDBFF) return first;
    if (text_.substr(at_, 2) != "\\u") Fail("a \\u escape of a lone high surrogate");
    at_ += 2;
    const unsigned second = Hex4();
    if (second < 0xDC00 || second > 0xDFFF) Fail("a \\u escape of a lone high surrogate");
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
  }

  static void AppendCodePoint(std::string& out, char32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string scratch_;
};

// One answer to the question: a letter in a string, or any other value, checked as its text.
void ReadAnswer(JsonCursor& json, AnswerSheet& sheet, std::string_view question,
                std::string& letter, int depth) {
  if (json.Peek() == '"') {
    json.String(letter);
    sheet.AddAnswer(question, letter);
    return;
  }
  const std::size_t start = json.Offset();
  json.SkipValue(depth);
  sheet.AddAnswer(question, json.Slice(start));
}

// The answers object: each member a question and a letter, or a list of letters in the order
// the question is asked.
void ReadAnswersObject(JsonCursor& json, AnswerSheet& sheet, std::string& question,
                       std::string& letter) {
  json.Members(question, [&] {
    if (json.Peek() == '[') {
      json.Items('[', ']', [&] { ReadAnswer(json, sheet, question, letter, 2); });
    } else {
      ReadAnswer(json, sheet, question, letter, 1);
    }
  });
}

}  // namespace

void ReadJsonCase(std::string_view line, CaseInput& input) {
  JsonCursor json(line);
  std::string key;
  std::string value;
  std::string question;
  bool sawCase = false;
  bool sawAnswers = false;
  bool sawSequence = false;
  try {
    json.SkipBlanks();
    if (json.Peek() != '{') json.Fail("a case is an object, {...}");
    json.Members(key, [&] {
      if (key == "case") {
        if (sawCase) throw JsonFailure{"\"case\" is given twice"};
        sawCase = true;
        if (json.Peek() == '"') {
          json.String(input.name);
          input.named = true;
        } else if (json.Peek() == 'n') {
          json.SkipValue();
        } else if (json.Peek() == '-' || (json.Peek() >= '0' && json.Peek() <= '9')) {
          const std::size_t start = json.Offset();
          json.Number();
          input.name = json.Slice(start);
          input.named = true;
        } else {
          throw JsonFailure{"\"case\" is neither a string nor a number"};
        }
      } else if (key == "answers" || key == "sequence") {
        if (sawAnswers || sawSequence) {
          throw JsonFailure{sawAnswers == (key == "answers")
                                ? "\"" + key + "\" is given twice"
                                : "both \"answers\" and \"sequence\" are given"};
        }
        (key == "answers" ? sawAnswers : sawSequence) = true;
        if (json.Peek() == '"') {
          json.String(value);
          if (key == "answers") {
            input.sheet.AddField(value);
          } else {
            input.sheet.AddSequence(value);
          }
        } else if (json.Peek() == '{' && key == "answers") {
          ReadAnswersObject(json, input.sheet, question, value);
        } else {
          throw JsonFailure{key == "answers" ? "\"answers\" is neither an object nor a string"
                                             : "\"sequence\" is not a string"};
        }
      } else {
        json.SkipValue(1);
      }
    });
    json.SkipBlanks();
    if (!json.AtEnd()) json.Fail("text after the end of the object");
    if (!sawAnswers && !sawSequence) throw JsonFailure{"no \"answers\" and no \"sequence\""};
  } catch (const JsonFailure& failure) {
    input.readError = failure.message;
    if (!input.named) input.name.clear();  // a name cut short by the fault
  }
}

bool IsJsonValue(std::string_view text) {
  JsonCursor json(text);
  try {
    json.SkipValue();
    json.SkipBlanks();
    return json.AtEnd();
  } catch (const JsonFailure&) {
    return false;
  }
}

}  // namespace mireltha::evaluator

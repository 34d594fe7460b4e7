// The terminfo parameter language: a stack machine over the capability's text, with printf-like
// output of numbers, arithmetic, variables and if-then-else, as terminfo(5) describes it.
#include "host/terminal/Parameters.h"

#include <cstdio>
#include <cstring>

namespace Terminal {

namespace {

constexpr int StackDepth = 32;
constexpr int LongestFormat = 16;

// The output, bounded by its capacity.
class Output {
 public:
  Output(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

  // Appends a byte; remembers an overflow.
  void Put(char c) {
    if (length_ < capacity_) {
      out_[length_++] = c;
    } else {
      overflow_ = true;
    }
  }
  // Appends bytes.
  void Put(const char* text, int count) {
    for (int i = 0; i < count; i++) Put(text[i]);
  }
  // The length written, or -1 after an overflow.
  int Result() const { return overflow_ ? -1 : static_cast<int>(length_); }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t length_ = 0;
  bool overflow_ = false;
};

// The machine's state while a capability is expanded.
class Machine {
 public:
  Machine(const int* parameters, int count) {
    for (int i = 0; i < MostCapabilityParameters; i++) {
      parameters_[i] = i < count ? parameters[i] : 0;
    }
  }

  void Push(int value) {
    if (depth_ < StackDepth) stack_[depth_++] = value;
  }
  // An empty stack gives 0, as the usual libraries do.
  int Pop() { return depth_ > 0 ? stack_[--depth_] : 0; }

  int Parameter(int number) const { return parameters_[number - 1]; }
  // %i: the first two parameters count from 1.
  void CountFromOne() {
    parameters_[0]++;
    parameters_[1]++;
  }
  int& Variable(char name) {
    return name >= 'a' && name <= 'z' ? dynamic_[name - 'a'] : static_[name - 'A'];
  }

 private:
  int parameters_[MostCapabilityParameters];
  int stack_[StackDepth];
  int depth_ = 0;
  int dynamic_[26] = {};
  int static_[26] = {};
};

// True for the letters that name a variable.
bool IsVariableName(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// True for the letters of the operators that take two values off the stack.
bool IsBinaryOperator(char op) {
  return op != '\0' && std::strchr("+-*/m&|^=><AO", op) != nullptr;
}

// The result of a binary operator, b from the top of the stack and a from under it; a division
// by zero gives 0, as the usual libraries do.
int Binary(char op, int a, int b) {
  switch (op) {
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    case '/':
      return b != 0 ? a / b : 0;
    case 'm':
      return b != 0 ? a % b : 0;
    case '&':
      return a & b;
    case '|':
      return a | b;
    case '^':
      return a ^ b;
    case '=':
      return a == b;
    case '>':
      return a > b;
    case '<':
      return a < b;
    case 'A':
      return a != 0 && b != 0;
    default:
      return a != 0 || b != 0;  // O
  }
}

// Skips from after %t (the condition false) or %e (the then-part done) to the part that runs next:
// past the matching %e when stopAtElse, else past the matching %;. Nested conditionals are skipped
// whole. Returns where to go on.
const char* SkipConditionalPart(const char* at, bool stopAtElse) {
  int nesting = 0;
  while (*at != '\0') {
    if (*at++ != '%') continue;
    const char c = *at;
    if (c == '\0') break;
    at++;
    if (c == '?') {
      nesting++;
    } else if (c == ';') {
      if (nesting == 0) return at;
      nesting--;
    } else if (c == 'e' && nesting == 0 && stopAtElse) {
      return at;
    }
  }
  return at;
}

// Skips a padding mark $<...> when one starts here; returns where the text goes on.
const char* SkipPadding(const char* at) {
  if (at[0] != '$' || at[1] != '<') return at;
  const char* end = at + 2;
  while ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/') end++;
  return *end == '>' ? end + 1 : at;
}

// Writes a number in the printf form of the conversion (flags, width, precision, d o x X).
bool PutFormatted(const char* formatStart, const char* formatEnd, int value, Output& out) {
  char format[LongestFormat + 2];
  int length = 0;
  format[length++] = '%';
  for (const char* c = formatStart; c < formatEnd; c++) {
    if (*c == ':') continue;  // only marks that a flag follows
    if (length >= LongestFormat) return false;
    format[length++] = *c;
  }
  format[length] = '\0';
  char text[64];
  const int written = std::snprintf(text, sizeof text, format, value);
  if (written < 0 || written >= static_cast<int>(sizeof text)) return false;
  out.Put(text, written);
  return true;
}

// Reads the conversion that starts after the %: [:][flags][width][.precision] then one of
// d o x X. Returns the conversion's position, or nullptr when it is no number conversion.
const char* FindConversion(const char* at) {
  const char* c = at;
  if (*c == ':') c++;
  while (*c == '-' || *c == '+' || *c == '#' || *c == ' ') c++;
  while (*c >= '0' && *c <= '9') c++;
  if (*c == '.') {
    c++;
    while (*c >= '0' && *c <= '9') c++;
  }
  return (*c == 'd' || *c == 'o' || *c == 'x' || *c == 'X') ? c : nullptr;
}

}  // namespace

int ExpandCapability(const char* capability, const int* parameters, int count, char* out,
                     std::size_t capacity) {
  if (capability == nullptr) return -1;
  Output output(out, capacity);
  Machine machine(parameters, count);
  const char* at = capability;
  while (*at != '\0') {
    const char* afterPadding = SkipPadding(at);
    if (afterPadding != at) {
      at = afterPadding;
      continue;
    }
    if (*at != '%') {
      output.Put(*at++);
      continue;
    }
    const char op = *++at;
    if (op == '\0') return -1;
    at++;
    if (op == '%') {
      output.Put('%');
    } else if (op == 'c') {
      const int c = machine.Pop();
      output.Put(static_cast<char>(c == 0 ? 0x80 : c));  // a NUL would end the string
    } else if (op == 'p') {
      if (*at < '1' || *at > '9') return -1;
      machine.Push(machine.Parameter(*at++ - '0'));
    } else if (op == 'P' || op == 'g') {
      if (!IsVariableName(*at)) return -1;
      int& variable = machine.Variable(*at++);
      if (op == 'P') {
        variable = machine.Pop();
      } else {
        machine.Push(variable);
      }
    } else if (op == '\'') {
      if (at[0] == '\0' || at[1] != '\'') return -1;
      machine.Push(static_cast<unsigned char>(at[0]));
      at += 2;
    } else if (op == '{') {
      int value = 0;
      while (*at >= '0' && *at <= '9') value = value * 10 + (*at++ - '0');
      if (*at++ != '}') return -1;
      machine.Push(value);
    } else if (op == 'i') {
      machine.CountFromOne();
    } else if (op == '!') {
      machine.Push(machine.Pop() == 0);
    } else if (op == '~') {
      machine.Push(~machine.Pop());
    } else if (op == '?' || op == ';') {
      // The start and end of a conditional need no action of their own.
    } else if (op == 't') {
      if (machine.Pop() == 0) at = SkipConditionalPart(at, true);
    } else if (op == 'e') {
      at = SkipConditionalPart(at, false);  // the then-part ran: skip every else-part
    } else if (op != '+' && op != '-' && FindConversion(at - 1) != nullptr) {
      // A number; + and - right after the % are always arithmetic, flags need the colon.
      const char* conversion = FindConversion(at - 1);
      if (!PutFormatted(at - 1, conversion + 1, machine.Pop(), output)) return -1;
      at = conversion + 1;
    } else if (IsBinaryOperator(op)) {
      const int b = machine.Pop();
      const int a = machine.Pop();
      machine.Push(Binary(op, a, b));
    } else {
      return -1;  // %s, %l and anything unknown: not in the capabilities the program uses
    }
  }
  return output.Result();
}

int ExpandCapability(const char* capability, int first, char* out, std::size_t capacity) {
  const int parameters[1] = {first};
  return ExpandCapability(capability, parameters, 1, out, capacity);
}

int ExpandCapability(const char* capability, int first, int second, char* out,
                     std::size_t capacity) {
  const int parameters[2] = {first, second};
  return ExpandCapability(capability, parameters, 2, out, capacity);
}

}  // namespace Terminal

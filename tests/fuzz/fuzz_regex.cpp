// libFuzzer harness of the regular-expression compiler and matcher, both
// builds: the first byte sets the modifiers, then come the pattern and the
// subject, separated by a NUL. Each search runs with a small step budget,
// so a pattern that backtracks without end ends the search instead of the
// run; a hang is a finding.
//
// Run e.g. build-fuzz/tests/fuzz_regex -dict=tests/fuzz/regex.dict -max_total_time=60 CORPUS

#include "FuzzInput.h"

#include "search/QKLRegExprA.h"
#include "search/QKLRegExprW.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

using namespace tally;

namespace {

constexpr long kFuzzStepBudget = 200'000;

template <class Engine, class View>
void Run(Engine& re, uint8_t flags, View pattern, View subject, View tmpl) {
  for (int index = 1; index <= 6; ++index) re.SetModifier(index, (flags >> (index - 1)) & 1);
  re.SetStepBudget(kFuzzStepBudget);
  re.SetExpression(pattern);
  re.Compile();
  if (!re.IsValid()) return;
  (void)re.DumpProgram();
  if (flags & 0x40) {
    // The wide build's anchored search takes UTF-16; the rest go through
    // its UTF-8 wrappers.
    if constexpr (std::is_same_v<Engine, TRegExprW>)
      (void)re.ExecAnchored(RegExprUtf8ToUtf16(subject));
    else
      (void)re.ExecAnchored(subject);
    return;
  }
  int matches = 0;
  if (re.Exec(subject)) {
    (void)re.Substitute(tmpl);
    for (int n = 0; n < 15; ++n) (void)re.Match(n);
    while (++matches < 8 && re.ExecNext()) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Reader in(data, size);
  const uint8_t flags = in.Byte();
  const std::string_view pattern = in.Part();
  const std::string_view subject = in.Part();
  const std::string_view tmpl = in.Rest();
  if (flags & 0x80) {
    TRegExprW re;
    Run(re, flags, pattern, subject, tmpl);
  } else {
    TRegExprA re;
    Run(re, flags, pattern, subject, tmpl);
  }
  return 0;
}

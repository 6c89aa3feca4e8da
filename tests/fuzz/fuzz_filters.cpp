// libFuzzer harness of the extension and name filter strings: the input
// holds the current and the general extension list, a name filter and file
// names, separated by NULs; the first byte sets regex and match case. Each
// name (at most 16, two with a regular expression) is tested against both
// filters; an extension the parser kept must be
// allowed by its own list.
//
// Run e.g. build-fuzz/tests/fuzz_filters -dict=tests/fuzz/regex.dict -max_total_time=60 CORPUS

#include "FuzzInput.h"

#include "search/QKLFileFilterObjects.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tally;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Reader in(data, size);
  const uint8_t flags = in.Byte();
  const std::string_view current = in.Part();
  const std::string_view general = in.Part();
  const std::string_view name = in.Part();

  TFileExtensionFilterObj extensions;
  extensions.SetFilterStrs(current, general);
  for (const std::string& ext : extensions.CurrentExtensions())
    if (!extensions.IsAllowed(ext, false)) std::abort();
  for (const std::string& ext : extensions.GeneralExtensions())
    if (!extensions.IsAllowed(ext, true)) std::abort();
  (void)extensions.GetCurrentExtensionsText(",");
  (void)extensions.GetDialogFilter();
  extensions.AddCurrentExtensions(name, "-", (flags & 4) != 0);

  TFileNameFilterObj names;
  names.SetFilter(name, (flags & 1) != 0, (flags & 2) != 0);
  names.StartPass();
  // A regular expression may spend the whole step budget on each name,
  // which the instrumented build needs seconds for: two names then.
  const int count = names.FilterStrIsRegex() ? 2 : 16;
  for (int k = 0; k < count; ++k) {
    const std::string_view subject = in.Part();
    if (subject.empty() && k > 0) break;
    (void)names.Matches(subject);
    const size_t dot = subject.rfind('.');
    if (dot != std::string_view::npos)
      (void)extensions.IsAllowed(UpperCasePattern(subject.substr(dot + 1)), false);
  }
  return 0;
}

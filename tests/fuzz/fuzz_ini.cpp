// libFuzzer harness of the INI document: each input is an INI text, parsed
// into a fresh document, read back through the typed readers, written out,
// parsed again and merged into the first document. The written text of the
// reloaded document must parse to the same text again (the writer's output
// is a fixed point of the parser), unless it starts with the bytes of a
// byte-order mark: a leading comment line that begins with U+FEFF loses it
// on every load, since the reader skips one mark.
//
// Run e.g. build-fuzz/tests/fuzz_ini -dict=tests/fuzz/ini.dict -max_total_time=60 CORPUS

#include "core/QKLDocINI.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tally;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TDocINI doc;
  doc.SetKeepComments(size % 2 == 0);
  if (!doc.LoadFromString(text)) return 0;
  for (const TDocINISection& section : doc.Sections()) {
    for (const TDocINIKey& key : section.Keys) {
      (void)doc.ReadString(section.Name, key.Key, "");
      (void)doc.ReadInteger(section.Name, key.Key, -1);
      (void)doc.ReadBool(section.Name, key.Key, false);
    }
  }
  (void)doc.Comments();
  const std::string saved = doc.SaveToString();

  TDocINI again;
  again.SetKeepComments(doc.KeepComments());
  again.LoadFromString(saved);
  const std::string savedAgain = again.SaveToString();
  TDocINI third;
  third.SetKeepComments(doc.KeepComments());
  third.LoadFromString(savedAgain);
  if (!savedAgain.starts_with("\xEF\xBB\xBF") && third.SaveToString() != savedAgain) std::abort();

  // Merging a text into a document that already has sections.
  doc.LoadFromString(text);
  (void)doc.SaveToString();
  return 0;
}

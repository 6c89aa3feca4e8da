// libFuzzer harness of the markup tree parser: parses the input and runs
// every walk over the tree (lookups, serialising, text, case setting), and
// decodes the input's entities as the readers decode their texts.
#include "fileinfo/QKLDocDOM.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string_view Text(reinterpret_cast<const char*>(AData), ASize);
  tally::DecodeXMLEntities(Text);
  tally::TDocDOM Dom;
  Dom.Parse(Text);
  Dom.FindNodes("meta", true);
  Dom.GetNodeText("title", true, "");
  Dom.GetNodeInteger("Pages", 0);
  Dom.Document()->GetOuterXML();
  Dom.Document()->GetText(" ");
  Dom.SetCaseSensitive(true);
  if (tally::TDOMNode* Node = Dom.FindNode("a")) {
    Node->GetAttribute("href");
    Node->FindAncestor("body");
    Node->Position();
  }
  return 0;
}

// libFuzzer harness of the mark-up panel's layout: each input is panel
// mark-up, laid out at a width taken from its first byte with a fixed-pitch
// measurer and a few known pictures. No widget is made. Every area is hit
// tested once. (An area spans from where its tag opened to where it closed,
// so one that wraps or moves left may be empty; that is no finding.)
//
// Run e.g. build-fuzz/tests/fuzz_htmlpanel -dict=tests/fuzz/htmlpanel.dict -max_total_time=60 CORPUS

#include "FuzzInput.h"

#include "controls/HTMLPanel.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tally;

namespace {

// Seven pixels per code point (continuation bytes of UTF-8 count nothing).
class FixedPitch : public THTMLPanelMeasurer {
 public:
  int TextWidth(std::string_view AText, const THTMLPanelStyle& AStyle) const override {
    int width = 0;
    for (unsigned char c : AText)
      if ((c & 0xC0) != 0x80) width += AStyle.Bold ? 8 : 7;
    return width;
  }
  int LineHeight() const override { return 13; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Reader in(data, size);
  const int width = in.Byte() * 4;
  const std::string_view markup = in.Rest();
  static const FixedPitch measurer;
  THTMLPanelProperties props;
  props.Padding = width % 7;
  props.StartX = width % 5;
  const THTMLPanelPictureSizeFunc pictures = [](const std::string& AName) {
    if (AName == "logo") return QSize(32, 16);
    if (AName == "wide") return QSize(5000, 2);
    return QSize();
  };
  const THTMLPanelLayout layout = LayoutHTMLPanel(markup, width, props, measurer, pictures);
  for (const auto* areas : {&layout.Links, &layout.Hints})
    for (const THTMLPanelArea& area : *areas)
      (void)area.Contains(area.Left, area.Top);
  (void)ApplyAutoMarkup(markup, true, true);
  return 0;
}

// demo_controls pages of the font and colour choosers:
//   fonts   [--open] [--families N] a font name edit at "DejaVu Sans"; its
//           "..." opens the font selection dialog with its Advanced button.
//           With --open the dialog opens at once with the side panel shown;
//           --families adds N made-up family names (drawn in the fallback
//           font) to the installed ones. Prints font= and changes=.
//   colour  a colour edit at white, focused with its text selected. Prints
//           color= (six hexadecimal digits) and changes= (OnChange count).
#include "demo_controls.h"

#include "controls/ColorEdit.h"
#include "controls/FontNameEditSpr.h"
#include "controls/QKLFontSelectDialog.h"

#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace tally;
using namespace tally::demo;

namespace {

// The installed families and ACount made-up ones.
class TManyFontsPlatform : public TQtFontPlatform {
 public:
  explicit TManyFontsPlatform(int ACount) : names_(TQtFontPlatform::Families()) {
    for (int i = 0; i < ACount; ++i) names_.push_back("Made-up Family " + std::to_string(i + 1));
  }
  TStrArray Families() const override { return names_; }

 private:
  TStrArray names_;
};

void FontsPage(TDemoContext& AContext) {
  QWidget* window = AContext.Window;
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(new QLabel(QStringLiteral("Font name:"), window));
  auto* edit = new TFontNameEditSpr(window);
  edit->SetFontName("DejaVu Sans");
  auto changes = std::make_shared<int>(0);
  edit->OnChange = [changes](TEditWithButton&) { ++*changes; };
  layout->addWidget(edit);
  layout->addStretch(1);
  window->resize(360, 90);
  const int families = DemoArg(AContext, QStringLiteral("--families"), QStringLiteral("0")).toInt();
  if (families > 0) edit->FontPlatform = std::make_shared<TManyFontsPlatform>(families);
  if (AContext.Args.contains(QStringLiteral("--open"))) {
    edit->OnDialogShown = [](TFontSelectDialog& ADialog) { ADialog.AdvancedButton()->click(); };
    QTimer::singleShot(100, edit, [edit] { edit->ButtonControl()->click(); });
  }
  AContext.OnState = [edit, changes](TDemoState& AState) {
    AState.emplace_back("font", edit->FontName());
    AState.emplace_back("changes", std::to_string(*changes));
  };
}

void ColourPage(TDemoContext& AContext) {
  QWidget* window = AContext.Window;
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(new QLabel(QStringLiteral("Colour:"), window));
  auto* edit = new TColorEdit(window);
  edit->SetColorAsTColor(clWhite);
  auto changes = std::make_shared<int>(0);
  edit->OnChange = [changes](TColorEdit&) { ++*changes; };
  layout->addWidget(edit);
  layout->addStretch(1);
  window->resize(260, 80);
  QTimer::singleShot(0, edit, [edit] {
    edit->setFocus();
    edit->EditBox()->selectAll();
  });
  AContext.OnState = [edit, changes](TDemoState& AState) {
    AState.emplace_back("color", edit->ColorAsHexColor());
    AState.emplace_back("changes", std::to_string(*changes));
  };
}

}  // namespace

TALLY_DEMO_PAGE("fonts", FontsPage);
TALLY_DEMO_PAGE("colour", ColourPage);

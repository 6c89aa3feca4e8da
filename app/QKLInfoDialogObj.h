#pragma once
// TInfoDialogObj: builds, on demand, the program's info window: a
// non-modal window with a header picture and six tabbed pages of mark-up
// text (introduction and help, bug reports, the maker's other software,
// individual software, donations, terms and version). Each page is a mark-up
// panel (THTMLPanel) in a scroll area.
//
// The object lives as long as the program object; the window only from the
// first Execute until the user closes it (closing frees it, the next Execute
// builds a fresh one). The page texts are built from the text table, the
// maker's catalogue (QKLProgMenus.h) and the fixed texts of this module, in
// German, Spanish, French or English; nothing read from a settings file
// goes into them, so no outside text can add a link or a picture.
//
// Objects of the window carry the names the page routines look them up by:
// "headerimg", "pc", "tab5000" .. "tab5005", "sb5000" .., "hp5000" ...

#include "core/QKLBasic.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tally {

// Supplies the header picture for a language (leave it null for none).
using TFetchHeaderImageProc = std::function<void(int32_t ALanguage, QImage& AHeaderImage)>;

class TInfoDialogObj : public QObject {
 public:
  static constexpr int32_t kFirstPage = 5000;
  static constexpr int32_t kLastPage = 5005;
  static constexpr int kClientWidth = 730;
  static constexpr int kClientHeight = 600;
  static constexpr int kMinWidth = 660;
  static constexpr int kMinHeight = 550;
  static constexpr int kPanelWidth = 750;
  static constexpr int kPanelPadding = 15;
  static constexpr uint32_t kLinkColor = 0xB57254;         // red 84, green 114, blue 181
  static constexpr uint32_t kTransparentColor = 0xFF00FF;  // of the pictures on the pages

  // AWindowParent: the window the info window stays in front of (the main
  // window; may be null). Not owned.
  explicit TInfoDialogObj(QWidget* AWindowParent = nullptr);
  ~TInfoDialogObj() override;

  // Language number; writing it re-texts an open window.
  int32_t Language() const { return language_; }
  void SetLanguage(int32_t AValue);

  // Identity shown on the pages (all empty at first).
  std::string ProgID;
  std::string ProgYear;
  std::string ProgCompilationYear;
  std::string ProgVersion;
  std::string ProgVersionAsYYMMDD;  // kept, not shown
  // Appended to links to the maker's own site.
  std::string ProgURLRef;
  // Text ids of the help paragraphs of the introduction page.
  std::vector<int32_t> HelpTexts;
  // Lines of the thanks section (program data).
  TStrArray InfoThanks;
  TFetchHeaderImageProc OnFetchHeaderImage;
  // Opens the address of a clicked link; empty: the panels' default
  // (QDesktopServices). Tests replace it.
  std::function<void(const std::string& AURL)> URLOpener;

  // Shows the window on a page (building it first when it does not exist);
  // a page without a tab only shows the window.
  void Execute(int32_t APage);
  // The mark-up of one page in the current language ("" for other ids).
  std::string BuildPageText(int32_t APage) const;
  // The window while it exists, else null.
  QWidget* InfoWindow() const { return window_.data(); }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void BuildWindow(int32_t APage);
  void Retext();

  QWidget* windowParent_ = nullptr;
  QPointer<QWidget> window_;
  int32_t language_ = 0;
};

}  // namespace tally

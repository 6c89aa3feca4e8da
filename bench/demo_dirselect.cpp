// demo_dirselect [FOLDER]: the folder dialog in its file-search form, with
// English captions and a format choice, for trying it by hand. Prints
// whether it was closed with OK and every value it holds afterwards.
#include "lang/SprResGlobal.h"
#include "search/QKLDirSelectDialogSpr.h"

#include <QApplication>
#include <QDir>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tally::LoadLanguage(0);
  tally::TDirSelectDialogSpr dialog(true);
  dialog.SetInitialDir(argc > 1 ? argv[1] : QDir::homePath().toStdString());
  dialog.SetFilterExtensionGeneral("JPG,PNG,GIF,BMP,TIF,WEBP,SVG");
  dialog.SetFilterExtensionCurrent("JPG,PNG");
  dialog.SetShowOptionOnlyTextFiles(true);
  if (argc > 2 && std::string(argv[2]) == "--options") dialog.SetFilterOptions(tally::dsfoVisible);
  const bool ok = dialog.Execute();
  const auto flag = [](bool AValue) { return AValue ? "1" : "0"; };
  std::cout << "ok=" << flag(ok) << "\n"
            << "initial_dir=" << dialog.InitialDir() << "\n"
            << "search_subdirs=" << flag(dialog.SearchSubDirs()) << "\n"
            << "add_hidden_files=" << flag(dialog.AddHiddenFiles()) << "\n"
            << "add_only_text_files=" << flag(dialog.AddOnlyTextFiles()) << "\n"
            << "filter_extension_current=" << dialog.FilterExtensionCurrent() << "\n"
            << "filter_name=" << dialog.FilterNameStr() << "\n"
            << "filter_name_regex=" << flag(dialog.FilterNameIsRegEx()) << "\n"
            << "filter_name_match_case=" << flag(dialog.FilterNameMatchCase()) << "\n";
  return ok ? 0 : 1;
}

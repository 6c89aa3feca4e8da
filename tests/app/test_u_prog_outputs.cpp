// The main window's outputs as the export tabs set them (encodings, the
// byte-order mark, preview fonts), its settings-file hooks, the start
// sequence and the splash at start.
#include "app/u_prog.h"

#include "AppTestUtil.h"
#include "app/QKLSplashScreen.h"
#include "core/DocWriterTestSupport.h"
#include "core/QKLTextFiles.h"
#include "filelist/FileListViewWidget.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QProgressDialog>
#include <QFontMetrics>
#include <QFileInfo>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <optional>

namespace tally {
namespace {

using apptest::FakeDialogs;

// The custom control keyed AKey on tab ATab, declared here when the window
// has not declared it; its value becomes AText (and AInt).
void SetCustom(Tprog& AProg, const char* ATab, const char* AKey, const std::string& AText, int32_t AInt) {
  TSettingsObj& settings = AProg.SP().Settings();
  int32_t index = FindCustomControl(settings, ATab, AKey);
  if (index < 0) {
    int32_t tab = -1;
    for (size_t i = 0; i < settings.CustomTabs().size(); ++i)
      if (settings.CustomTabs()[i].Name == ATab) tab = static_cast<int32_t>(i);
    if (tab < 0) tab = settings.AddCustomTab(1, ATab);
    index = settings.AddCustomEdit(tab, 1, false, AKey, "", false, 0, 0);
  }
  TSOCustomControlRec* rec = settings.CustomControl(index);
  ASSERT_NE(rec, nullptr);
  rec->ValueText = AText;
  rec->ValueInt = AInt;
}
void SetCustomInt(Tprog& AProg, const char* ATab, const char* AKey, int32_t AValue) {
  SetCustom(AProg, ATab, AKey, std::to_string(AValue), AValue);
}

class ProgOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::UseEnglish();
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString();
    prog = std::make_unique<Tprog>(&dialogs);
    prog->SetOpenDocumentProc([](const std::string&) { return true; });
  }
  void AddFiles(std::initializer_list<const char*> ANames) {
    TStrArray paths;
    for (const char* name : ANames) {
      apptest::WriteAll(folder + "/" + name, "x");
      paths.push_back(folder + "/" + name);
    }
    prog->FormDropFiles(paths);
  }
  void Select(const char* AStrId) {
    auto* combo = prog->findChild<TComboBoxSpr*>(QStringLiteral("cb_storageformat"));
    const int index = combo->IndexOfStrId(AStrId);
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  std::string Save(const char* AFormat, const std::string& AName) {
    Select(AFormat);
    dialogs.savePath = folder + "/" + AName;
    prog->bt_saveClick();
    return apptest::ReadAll(dialogs.savePath);
  }

  QTemporaryDir dir;
  std::string folder;
  FakeDialogs dialogs;
  std::unique_ptr<Tprog> prog;
};

// [export_csv] encoding 1200 with the mark: UTF-16 LE after FF FE, the
// fields ";"-separated and quoted only where a value needs it.
TEST_F(ProgOutputsTest, CsvTakesTheEncodingAndMarkOfItsTab) {
  AddFiles({"plain.txt", "semi;colon.txt"});
  SetCustomInt(*prog, "export_csv", "encoding", kCodeUTF16LE);
  SetCustomInt(*prog, "export_csv", "bom", 1);
  const std::string bytes = Save("csv", "out.csv");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
  const std::string text = DecodeTextData(bytes.substr(2), kCodeUTF16LE);
  EXPECT_EQ(text.substr(0, 23), "Name;Format;Size;Path\r\n");
  EXPECT_NE(text.find("\r\nplain.txt;TXT;1 Byte;" + folder + "/plain.txt\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n\"semi;colon.txt\";TXT;1 Byte;\"" + folder + "/semi;colon.txt\"\r\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(dialogs.errors.empty());

  // TXT reads its own tab: still UTF-8 without mark.
  const std::string txt = Save("txt", "out.txt");
  EXPECT_EQ(txt.rfind("\xEF\xBB\xBF", 0), std::string::npos);
  EXPECT_NE(txt.find("plain.txt"), std::string::npos);
}

TEST_F(ProgOutputsTest, HtmlIsUtf8WithoutMarkWhateverTheTextTabsSay) {
  AddFiles({"ä.txt"});
  for (const char* tab : {"export_text", "export_csv"}) {
    SetCustomInt(*prog, tab, "encoding", kCodeUTF8BOM);
    SetCustomInt(*prog, tab, "bom", 1);
  }
  const std::string html = Save("html", "out.html");
  ASSERT_FALSE(html.empty());
  EXPECT_NE(html.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(html.find("ä.txt"), std::string::npos);  // UTF-8 bytes as they are
  // The TXT tab's mark is honoured where it applies.
  EXPECT_EQ(Save("txt", "out.txt").substr(0, 3), "\xEF\xBB\xBF");
}

// An encoding the writer cannot produce: UTF-8, the save done, one note.
TEST_F(ProgOutputsTest, UnknownEncodingSavesUtf8AndSaysSo) {
  AddFiles({"a.txt"});
  SetCustomInt(*prog, "export_text", "encoding", 4242);
  std::string expected;
  prog->List().GetExportTextTXT(expected);
  EXPECT_EQ(Save("txt", "out.txt"), expected);
  auto* status = prog->findChild<QLabel*>(QStringLiteral("la_status"));
  EXPECT_EQ(status->text().toStdString(),
            "The encoding 4242 cannot be written; the file has been saved as UTF-8.");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST(ProgTextSaveEncoding, OnlyWhatTheWriterProducesIsKept) {
  struct Case {
    int32_t Code;
    bool Bom;
    int32_t Want;
    bool FellBack;
  };
  const Case cases[] = {
      {kCodeUTF8, false, kCodeUTF8, false},       {kCodeUTF16LE, true, kCodeUTF16LE, false},
      {kCodeWindows1252, false, 1252, false},     {kCodeUTF8BOM, false, kCodeUTF8BOM, false},
      {kCodeAutoDetect, false, kCodeUTF8, true},  {kCodeKeep, true, kCodeUTF8, true},
      {kCodeBinary, false, kCodeUTF8, true},      {kCodeGB18030, false, kCodeUTF8, true},
      {-1, false, kCodeUTF8, true},               {4242, true, kCodeUTF8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    const TTextSaveEncoding got = ResolveTextSaveEncoding(c.Code, c.Bom);
    EXPECT_EQ(got.Code, c.Want);
    EXPECT_EQ(got.BOM, c.Bom);
    EXPECT_EQ(got.FellBack, c.FellBack);
  }
}

// The print question: a few columns one per line, many in one paragraph,
// text style without columns; the hint and the question always follow.
TEST(ProgPrintQuestion, NamesTheColumnsOrTheLines) {
  apptest::UseEnglish();
  TFileListView::TFileListViewPrintOverflow few;
  few.Columns = {"Path", "MD5"};
  EXPECT_EQ(PrintOverflowQuestion(few),
            "These columns do not fit the printable width of the page and would be cut off or left out:\r\n"
            "- Path\r\n- MD5\r\n\r\n" + Text(969) + "\r\n\r\nDo you want to print anyway?");
  TFileListView::TFileListViewPrintOverflow many;
  for (int c = 0; c < 20; ++c) many.Columns.push_back("C" + std::to_string(c));
  const std::string joined = PrintOverflowQuestion(many);
  EXPECT_NE(joined.find(":\r\nC0, C1, C2, "), std::string::npos) << joined;
  EXPECT_NE(joined.find(", C19\r\n\r\n"), std::string::npos) << joined;
  EXPECT_EQ(joined.find("- C"), std::string::npos);
  TFileListView::TFileListViewPrintOverflow lines;
  lines.LinesTooWide = true;
  EXPECT_EQ(PrintOverflowQuestion(lines).rfind(Text(968) + "\r\n\r\n" + Text(969), 0), 0u);
}

TEST(ProgPreviewFont, UnknownFamiliesFallBackAndSizesAreClamped) {
  QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fallback.setPointSize(11);
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty());
  const std::string installed = families.first().toStdString();
  struct Case {
    std::string Name;
    int32_t Size;
    QString Family;
    int PointSize;
  };
  const Case cases[] = {
      {installed, 14, families.first(), 14},
      {"No Such Font 4711", 14, fallback.family(), 14},
      {"", 9, fallback.family(), 9},
      {NoneMarker(), 9, fallback.family(), 9},
      {installed, 0, families.first(), 11},  // not set: the fallback's size
      {installed, -5, families.first(), 11},
      {installed, 1, families.first(), kPreviewFontMinSize},
      {installed, 5000, families.first(), kPreviewFontMaxSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name + " " + std::to_string(c.Size));
    const QFont font = PreviewFontFor(c.Name, c.Size, fallback);
    EXPECT_EQ(font.family().compare(c.Family, Qt::CaseInsensitive), 0) << font.family().toStdString();
    EXPECT_EQ(font.pointSize(), c.PointSize);
  }
  EXPECT_STREQ(PreviewFontTabOf(sfTXT), "export_text");
  EXPECT_STREQ(PreviewFontTabOf(sfDIF), "export_text");
  EXPECT_STREQ(PreviewFontTabOf(sfCSV), "export_csv");
  EXPECT_STREQ(PreviewFontTabOf(sfHTML), "export_html");
  EXPECT_STREQ(PreviewFontTabOf(sfXLSX), "");
}

// The preview font of [export_text] applies to a capped preview of a large
// list; the save still holds every row.
TEST_F(ProgOutputsTest, PreviewFontAppliesToTheCappedPreviewAndTheSaveHasEveryRow) {
  constexpr int kRows = 25000;
  TStrArray paths;
  paths.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    const std::string path = folder + "/f" + std::to_string(100000 + i) + ".txt";
    apptest::WriteAll(path, "x");
    paths.push_back(path);
  }
  prog->FormDropFiles(paths);
  ASSERT_EQ(prog->List().GetFileCount(), kRows);
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty());
  const QString family = families.last();
  SetCustom(*prog, "export_text", "preview_fontname", family.toStdString(), 0);
  SetCustomInt(*prog, "export_text", "preview_fontsize", 17);
  Select("dif");
  Select("txt");
  QCoreApplication::processEvents();
  auto* memo = prog->findChild<QPlainTextEdit*>(QStringLiteral("memo_preview"));
  EXPECT_EQ(memo->font().family().compare(family, Qt::CaseInsensitive), 0);
  EXPECT_EQ(memo->font().pointSize(), 17);
  EXPECT_EQ(memo->document()->blockCount() < kRows, true);  // capped
  EXPECT_FALSE(prog->findChild<QLabel*>(QStringLiteral("la_previewnote"))->isHidden());

  // CSV has its own tab, not set here: the fixed font.
  Select("csv");
  EXPECT_NE(memo->font().pointSize(), 17);

  Select("txt");
  dialogs.savePath = folder + "/all.txt";
  prog->bt_saveClick();
  const std::string saved = apptest::ReadAll(dialogs.savePath);
  EXPECT_NE(saved.find("f100000.txt"), std::string::npos);
  EXPECT_NE(saved.find("f124999.txt"), std::string::npos);
}

TEST_F(ProgOutputsTest, TheSplashShowsAtStartForItsDuration) {
  TSplashScreen* splash = CurrentSplashScreen();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->Timer().interval(), 500);
  EXPECT_EQ(splash->size(), QPixmap(QString::fromLatin1(kSplashPictureEN)).size());
  splash->close();
}

// [main] keeps the storage format and the save folder; the window-size
// section the two splitter positions; a stored format that names none of
// the ten leaves the choice as it is.
TEST_F(ProgOutputsTest, SettingsHooksWriteAndReadTheMainWindowsKeys) {
  Select("print");
  prog->SetInitialDirSave("/some/where/");
  prog->SetFilesPreviewRatio(6500);
  TConfigSaver ini;
  prog->SPSettingsSave(ini);
  prog->SPWindowSizeSave("windowsize", ini);
  EXPECT_EQ(ini.ReadString("main", "storage_format", ""), "print");
  EXPECT_EQ(ini.ReadString("main", "initialdir_save", ""), "/some/where/");
  EXPECT_EQ(ini.ReadInteger("windowsize", "ratio_vertical", 0), 6500);
  int32_t horizontal = 0;
  EXPECT_TRUE(ini.TryReadInteger("windowsize", "ratio_horizontal", horizontal));

  TConfigSaver load;
  load.WriteString("main", "storage_format", "ods");
  load.WriteString("main", "initialdir_save", "/elsewhere/");
  load.WriteInteger("windowsize", "ratio_vertical", 9000);
  prog->SPSettingsLoad(load);
  prog->SPWindowSizeLoad("windowsize", load);
  EXPECT_EQ(prog->StorageFormat(), sfODS);
  EXPECT_EQ(prog->findChild<QPushButton*>(QStringLiteral("bt_save"))->text().toStdString(), "Save...");
  EXPECT_EQ(prog->InitialDirSave(), "/elsewhere/");
  EXPECT_EQ(prog->FilesPreviewRatio(), 9000);

  load.WriteString("main", "storage_format", "wav");
  prog->SPSettingsLoad(load);
  EXPECT_EQ(prog->StorageFormat(), sfODS);
  // A number that names no format gives TXT.
  prog->SetStorageFormat(42);
  EXPECT_EQ(prog->StorageFormat(), sfTXT);
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// A change of the shown format's preview font in the settings window
// applies at once; the font of another format's tab waits for its format.
TEST_F(ProgOutputsTest, PreviewFontChangeOfTheShownFormatAppliesAtOnce) {
  AddFiles({"a.txt"});
  Select("csv");
  SetCustomInt(*prog, "export_csv", "preview_fontsize", 19);
  SetCustomInt(*prog, "export_text", "preview_fontsize", 23);
  auto* memo = prog->findChild<QPlainTextEdit*>(QStringLiteral("memo_preview"));
  const TSettingsObj& settings = prog->SP().Settings();
  prog->SPSettingsCustomInputChange(FindCustomControl(settings, "export_text", "preview_fontsize"), "23", 23);
  EXPECT_NE(memo->font().pointSize(), 23);
  prog->SPSettingsCustomInputChange(FindCustomControl(settings, "export_csv", "preview_fontsize"), "19", 19);
  EXPECT_EQ(memo->font().pointSize(), 19);
  Select("txt");
  EXPECT_EQ(memo->font().pointSize(), 23);
}

// Printing a list wider than the page: before the job starts the user is
// asked, with the columns that would be lost; Cancel prints nothing and
// says so in the status line, Print prints as laid out. A list that fits
// asks nothing.
TEST_F(ProgOutputsTest, PrintingAWideListAsksFirstWithTheColumnsBeyondThePage) {
  AddFiles({"a.txt", "b.txt"});
  Select("print");
  const std::string pdf = folder + "/wide.pdf";
  dialogs.printToPdf = pdf;
  prog->bt_saveClick();
  EXPECT_TRUE(dialogs.questions.empty());
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
  QFile::remove(QString::fromStdString(pdf));

  SetCustomInt(*prog, "export_print", "fontsize", 40);
  prog->ApplySettings();
  ASSERT_EQ(prog->List().ExportFormat().PrintFontSize, 40);
  dialogs.answerYes = false;
  prog->bt_saveClick();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  const std::string& question = dialogs.questions.front();
  EXPECT_EQ(question.rfind("Warning|These columns do not fit the printable width of the page", 0), 0u) << question;
  EXPECT_NE(question.find("\r\n- Path\r\n"), std::string::npos) << question;
  EXPECT_EQ(question.find("- Name"), std::string::npos) << question;
  EXPECT_NE(question.find("landscape"), std::string::npos) << question;
  EXPECT_NE(question.find("Do you want to print anyway?|Print|Cancel"), std::string::npos) << question;
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf)));
  auto* status = prog->findChild<QLabel*>(QStringLiteral("la_status"));
  EXPECT_EQ(status->text().toStdString(), "Printing has been cancelled.");
  EXPECT_FALSE(prog->findChild<QWidget*>(QStringLiteral("pa_status"))->isHidden());

  dialogs.answerYes = true;
  prog->bt_saveClick();
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
  EXPECT_TRUE(dialogs.errors.empty());
}

// A print job that fails says so with text 115, the file and the reason; a
// cancelled one leaves a note in the status line and no file.
TEST_F(ProgOutputsTest, FailedAndCancelledPrintJobsAreReported) {
  AddFiles({"a.txt"});
  Select("print");
  const std::string missing = folder + "/no/such/folder/list.pdf";
  dialogs.printToPdf = missing;
  prog->bt_saveClick();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  const std::string& error = dialogs.errors.front();
  EXPECT_EQ(error.rfind("Error|File could not be created.\r\n\r\n" + missing +
                            "\r\n\r\nThe print job could not be started.\r\n",
                        0),
            0u)
      << error;
  EXPECT_GT(error.size(), error.find("started.\r\n") + 9);  // the system's reason follows

  dialogs.errors.clear();
  const std::string cancelled = folder + "/cancelled.pdf";
  dialogs.printToPdf = cancelled;
  // Cancelled once the job is on its first page (the measuring before it
  // runs through); the dialog is wider than its title.
  int titleWidth = 0, dialogWidth = 0;
  prog->SetOutputPollHook([&](QProgressDialog& ADialog, const TOutputJobProgress& AProgress) {
    QFont bold = ADialog.font();
    bold.setBold(true);
    titleWidth = QFontMetrics(bold).horizontalAdvance(ADialog.windowTitle());
    dialogWidth = ADialog.minimumWidth();
    if (AProgress.Page.load() >= 1) ADialog.cancel();
  });
  // Enough rows for the job to be looked at before it ends.
  TStrArray paths;
  for (int i = 0; i < 3000; ++i) {
    const std::string path = folder + "/n" + std::to_string(i) + ".txt";
    apptest::WriteAll(path, "x");
    paths.push_back(path);
  }
  prog->FormDropFiles(paths);
  prog->bt_saveClick();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(cancelled)));
  EXPECT_TRUE(dialogs.errors.empty());
  auto* status = prog->findChild<QLabel*>(QStringLiteral("la_status"));
  EXPECT_EQ(status->text().toStdString(), "Printing has been cancelled.");
  if (titleWidth > 0) EXPECT_GT(dialogWidth, titleWidth);
}

// The text and table saves and the text copy run as output jobs: a normal
// one writes what the list writes by itself; Cancel (pressed through the
// poll hook while the rows are written) keeps the old file byte for byte,
// leaves no other file, shows no box, and leaves the clipboard as it was.
TEST_F(ProgOutputsTest, TextAndTableSavesRunAsJobsThatCancelAndKeepTheOldFile) {
  struct Case {
    const char* Format;
    const char* File;
    bool Zip;
  };
  const Case cases[] = {{"txt", "l.txt", false},  {"csv", "l.csv", false},  {"html", "l.html", false},
                        {"xlsx", "l.xlsx", true}, {"ods", "l.ods", true}, {"dif", "l.dif", false}};
  AddFiles({"a.txt", "b.txt"});
  const TFileListView& list = prog->List();
  const std::string direct = folder + "/direct";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    const std::string saved = Save(c.Format, c.File);
    const std::string format = c.Format;
    if (format == "txt" || format == "csv" || format == "html") {
      const int32_t kind = format == "txt" ? TFileListView::kExportTextTXT
                           : format == "csv" ? TFileListView::kExportTextCSV
                                             : TFileListView::kExportTextHTML;
      ASSERT_TRUE(list.SaveExportText(kind, direct, kCodeUTF8, false));
      EXPECT_EQ(saved, apptest::ReadAll(direct));
    } else if (format == "dif") {
      ASSERT_TRUE(list.SaveAsDIF(direct));
      EXPECT_EQ(saved, apptest::ReadAll(direct));
    } else {
      ASSERT_TRUE(format == "xlsx" ? list.SaveAsXLSX(direct) : list.SaveAsODS(direct));
      EXPECT_EQ(tally::testing::ZipContents(dialogs.savePath), tally::testing::ZipContents(direct));
      EXPECT_FALSE(tally::testing::ZipContents(direct).empty());
    }
  }
  EXPECT_TRUE(dialogs.errors.empty());

  // A failed save under the job shows the box with the path, as before.
  const std::string taken = folder + "/taken.xlsx";
  std::filesystem::create_directory(taken);
  Select("xlsx");
  dialogs.savePath = taken;
  prog->bt_saveClick();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors.front().rfind("Error|File could not be created.\r\n\r\n" + taken, 0), 0u)
      << dialogs.errors.front();
  dialogs.errors.clear();
  std::filesystem::remove(taken);

  // Long enough that the job is still writing at the first poll.
  for (int32_t i = 0; i < 60000; ++i) {
    TFileListViewItem item;
    item.FullPath = "/data/many/item-" + std::to_string(i) + ".dat";
    item.Ext = "DAT";
    item.Size = i;
    item.Date = 45000.0;
    item.PathLength = static_cast<int32_t>(item.FullPath.size());
    item.FolderLevel = 2;
    prog->List().AppendItem(std::move(item));
  }
  std::string label;
  int64_t doneAtCancel = -1, total = 0;
  prog->SetOutputPollHook([&](QProgressDialog& ADialog, const TOutputJobProgress& AProgress) {
    if (AProgress.Done.load() == 0) return;
    label = ADialog.labelText().toStdString();
    doneAtCancel = AProgress.Done.load();
    total = AProgress.Total.load();
    ADialog.cancel();
  });
  const std::string old = "the old list\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    std::filesystem::remove(direct);
    doneAtCancel = -1;
    apptest::WriteAll(folder + "/" + c.File, old);
    EXPECT_EQ(Save(c.Format, c.File), old);
    EXPECT_GT(doneAtCancel, 0);
    EXPECT_LT(doneAtCancel, total);
    EXPECT_GE(total, 60000);
    EXPECT_EQ(label.rfind("Writing rows: ", 0), 0u) << label;
    EXPECT_TRUE(dialogs.errors.empty());
    // Nothing but the drop's files and the old targets.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "a.txt" || name == "b.txt" || name.rfind("l.", 0) == 0) << name;
    }
  }
  EXPECT_FALSE(prog->OutputRunning());

  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  Select("csv");
  doneAtCancel = -1;
  prog->bt_clipbrdClick();
  EXPECT_GT(doneAtCancel, 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before");
  // Without Cancel the whole text arrives.
  prog->SetOutputPollHook({});
  prog->bt_clipbrdClick();
  std::string csv;
  list.BuildExportText(TFileListView::kExportTextCSV, csv);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), csv);
}

// A picture font size far out of range (fontsize=100000 in a settings
// file) is clamped; a preview that still cannot be made says why, and the
// save is refused by the size check with its numbers, not "File could not
// be created." without a reason.
TEST_F(ProgOutputsTest, APictureThatCannotBeMadeSaysWhy) {
  TStrArray paths;
  for (int i = 0; i < 300; ++i) {
    const std::string path = folder + "/picture-" + std::to_string(i) + ".txt";
    apptest::WriteAll(path, "x");
    paths.push_back(path);
  }
  prog->FormDropFiles(paths);
  SetCustom(*prog, "export_image", "fontsize", "100000", 100000);
  prog->ApplySettings();
  EXPECT_EQ(prog->List().ExportFormat().ImageFontSize, kFontSizeMax);
  EXPECT_EQ(prog->SP().Settings().GetCustomText(FindCustomControl(prog->SP().Settings(), "export_image", "fontsize"), ""),
            "200");
  Select("png");
  EXPECT_TRUE(prog->PreviewPicture().isNull());
  auto* note = prog->findChild<QLabel*>(QStringLiteral("la_previewnote"));
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text().toStdString(), "The picture would be too large to be made.");

  dialogs.savePath = folder + "/big.png";
  prog->bt_saveClick();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors.front().rfind("Error|The list has 300 rows, but one picture can hold at most ", 0), 0u)
      << dialogs.errors.front();
  EXPECT_TRUE(dialogs.saves.empty());  // refused before a name was asked for
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// Start settings of their own: a scratch configuration folder with the
// program's folder made, and a data folder.
class ProgStartSettings : public apptest::ScratchProgramConfigTest {};

// Start settings reach the window through the real option tabs: the
// storage format of [main] and the preview font of [export_csv]; a load
// during the start (step 12) builds no preview either.
TEST_F(ProgStartSettings, StoredFormatAndPreviewFontApplyAtStartWithoutAnEarlyPreview) {
  apptest::WriteAll(userDir + "start.tys",
                    "[main]\r\nstorage_format=csv\r\n[export_csv]\r\npreview_fontsize=21\r\n");
  {
    FakeDialogs dialogs;
    Tprog prog(&dialogs);
    EXPECT_EQ(std::count(prog.StartLog().begin(), prog.StartLog().end(), std::string("preview")), 0);
    EXPECT_EQ(prog.StorageFormat(), sfCSV);
    auto* memo = prog.findChild<QPlainTextEdit*>(QStringLiteral("memo_preview"));
    EXPECT_EQ(memo->font().pointSize(), 21);
    // The text tab keeps its declared default: the monospace size measured
    // at start, or the fixed font's when none was found.
    EXPECT_GT(prog.MonospaceFontSize(), 0);
  }
}

// The start in its order, seen from outside: the language of lang.cfg is
// in place before the start settings reach the list, so the headers the
// file holds in another language and the yes/no texts come out in German;
// the file's columns, storage format and preview widget are applied; no
// preview is built while the start runs, one right after it.
TEST_F(ProgStartSettings, TheStartTakesTheLanguageThenTheSettingsThenBuildsOnePreview) {
  apptest::WriteAll(userDir + "lang.cfg", "lang=de");
  apptest::WriteAll(userDir + "start.tys",
                    "[main]\r\nstorage_format=xlsx\r\n"
                    "[column_path]\r\nactive=0\r\n"
                    "[column_size]\r\nactive=1\r\nheader=Size\r\n"
                    "[column_attribute_hidden]\r\nactive=1\r\nheader=Hidden\r\nno=no\r\n"
                    "[windowsize]\r\nratio_vertical=7000\r\n");
  FakeDialogs dialogs;
  Tprog prog(&dialogs);
  EXPECT_EQ(prog.SP().Language(), kLanguageNumberDE);
  EXPECT_EQ(prog.windowTitle().toStdString(), "Zaehlsicht");
  EXPECT_EQ(prog.List().ExportColumns(),
            (TFileListViewColumnTypeIndexRecArr{
                {flvColName, 0}, {flvColExt, 0}, {flvColSize, 0}, {flvColAttributeHidden, 0}}));
  const TFileListViewExportFormatInfo& f = prog.List().ExportFormat();
  ASSERT_NE(Text(193), "Size");
  EXPECT_EQ(f.ColumnFormats[flvColSize].Caption, Text(193));
  EXPECT_EQ(f.ColumnFormats[flvColAttributeHidden].Caption, Text(275));
  EXPECT_EQ(f.HiddenNoText, Text(925));
  EXPECT_EQ(f.HiddenYesText, Text(924));
  EXPECT_EQ(prog.StorageFormat(), sfXLSX);
  EXPECT_FALSE(prog.findChild<QWidget*>(QStringLiteral("grid_preview"))->isHidden());
  EXPECT_TRUE(prog.findChild<QWidget*>(QStringLiteral("memo_preview"))->isHidden());
  EXPECT_EQ(prog.FilesPreviewRatio(), 7000);
  EXPECT_EQ(prog.PreviewBuildCount(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(prog.PreviewBuildCount(), 1);
  LoadLanguage(kLanguageNumberEN);
}

}  // namespace
}  // namespace tally

#include "controls/SettingsContainerSpr.h"

namespace tally {
namespace {

// A language switch keeps the yes/no texts the user typed and moves those
// still at their defaults to the new language.
TEST_F(ProgOutputsTest, LanguageSwitchKeepsTypedYesNoTexts) {
  TSettingsContainerSpr& sc = prog->SettingsContainer();
  sc.ControlValueChange(140, TSettingsContainerValue{"ja!", 0, 0});
  ASSERT_EQ(sc.GetValueText(140, ""), "ja!");
  auto& change = prog->SP().Settings().OnLanguageChange;
  ASSERT_TRUE(change);
  const TFileListViewExportFormatInfo& format = prog->List().ExportFormat();
  // The list holds what the container holds for all six texts.
  const auto expectContainerTexts = [&] {
    EXPECT_EQ(format.BOMYesText, sc.GetValueText(140, "?"));
    EXPECT_EQ(format.BOMNoText, sc.GetValueText(141, "?"));
    EXPECT_EQ(format.HiddenYesText, sc.GetValueText(158, "?"));
    EXPECT_EQ(format.HiddenNoText, sc.GetValueText(159, "?"));
    EXPECT_EQ(format.ReadOnlyYesText, sc.GetValueText(162, "?"));
    EXPECT_EQ(format.ReadOnlyNoText, sc.GetValueText(163, "?"));
  };
  change(6);  // French
  EXPECT_EQ(format.BOMYesText, "ja!");
  EXPECT_EQ(format.HiddenYesText, Text(924));  // the French "yes", lower-cased
  EXPECT_NE(format.HiddenYesText, "yes");
  expectContainerTexts();
  change(0);
  EXPECT_EQ(format.BOMYesText, "ja!");
  EXPECT_EQ(format.HiddenYesText, "yes");
  EXPECT_EQ(format.ReadOnlyNoText, "no");
  expectContainerTexts();
  EXPECT_EQ(prog->findChild<QPushButton*>(QStringLiteral("bt_save"))->text().toStdString(), "Save...");
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// An encoding of [export_text] by name: a known one is written, a name that
// names none gives UTF-8 and the note with the name.
TEST_F(ProgStartSettings, EncodingNamesFromTheSettingsFile) {
  const std::string folder = data.path().toStdString();
  apptest::WriteAll(folder + "/a.txt", "x");
  struct Case {
    const char* Name;
    std::string Start;  // the file's first bytes
    const char* Note;   // "" for none
  };
  const Case cases[] = {
      {"UTF-16 BE", std::string("\0N", 2), ""},
      {"Klingon-8", "Name", "The encoding Klingon-8 cannot be written; the file has been saved as UTF-8."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    apptest::WriteAll(userDir + "start.tys", std::string("[export_text]\r\nencoding=") + c.Name + "\r\n");
    FakeDialogs dialogs;
    Tprog prog(&dialogs);
    prog.SetOpenDocumentProc([](const std::string&) { return true; });
    prog.FormDropFiles({folder + "/a.txt"});
    dialogs.savePath = folder + "/out.txt";
    prog.bt_saveClick();
    const std::string bytes = apptest::ReadAll(dialogs.savePath);
    EXPECT_EQ(bytes.substr(0, c.Start.size()), c.Start);
    auto* status = prog.findChild<QLabel*>(QStringLiteral("la_status"));
    if (*c.Note != '\0') EXPECT_EQ(status->text().toStdString(), c.Note);
    else EXPECT_TRUE(status->text().isEmpty() || prog.findChild<QWidget*>(QStringLiteral("pa_status"))->isHidden());
  }
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// The start with a settings file (window sizes kept) and a file on the
// command line: the program object's load and open events run inside step
// 12, the captions in step 13, and no preview is built before step 14.
TEST_F(ProgStartSettings, HandlersRunInsideTheirStartSteps) {
  apptest::WriteAll(userDir + "start.tys",
                    "[main]\r\nstorage_format=html\r\n[settings]\r\nwindowsize=1\r\n"
                    "[windowsize]\r\nratio_vertical=7000\r\n");
  const std::string file = data.path().toStdString() + "/a.txt";
  apptest::WriteAll(file, "x");
  {
    FakeDialogs dialogs;
    Tprog prog(&dialogs, nullptr, {file});
    const TStrArray& log = prog.StartLog();
    const auto at = [&](const std::string& AWhat) {
      return std::find(log.begin(), log.end(), AWhat) - log.begin();
    };
    for (int i = 1; i < 18; ++i) EXPECT_LT(at("step " + std::to_string(i)), at("step " + std::to_string(i + 1)));
    for (const char* inStep12 : {"settings load", "window size load", "open files"}) {
      SCOPED_TRACE(inStep12);
      EXPECT_GT(at(inStep12), at("step 11"));
      EXPECT_LT(at(inStep12), at("step 12"));
    }
    EXPECT_GT(std::find(log.begin(), log.end(), "captions") - log.begin(), at("step 11"));
    EXPECT_LT(at("captions"), static_cast<std::ptrdiff_t>(log.size()));
    EXPECT_EQ(log[static_cast<size_t>(at("step 13")) - 1], "captions");
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("preview")), 0);
    EXPECT_EQ(prog.StorageFormat(), sfHTML);
    EXPECT_EQ(prog.FilesPreviewRatio(), 7000);
  }
}

}  // namespace
}  // namespace tally

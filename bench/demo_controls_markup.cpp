// demo_controls pages of the labels, picture boxes and the mark-up panel:
//   labels      a column label (a heading across the columns, bold and
//               coloured cells), a multi-part label and a tabbed label with
//               outlines. Prints tab= and tabclicks=.
//   image FILE  the picture in an image scroll box with a zoom-type switch
//               and the selection frame on; beside it a stretch image of
//               the same picture. Prints picture=WxH, zoom= and
//               frame=left,top,right,bottom of the last frame (none before).
//   markup      a sample page with every tag, a link, a hint, a picture and
//               a Chinese paragraph in a panel that follows the window's
//               width. Links are not opened: prints opened= with the last
//               address a click resolved, and height= (content height).
#include "demo_controls.h"

#include "controls/ColumnLabel.h"
#include "controls/HTMLPanel.h"
#include "controls/ImageScrollBox.h"
#include "controls/MultiLabel.h"
#include "controls/StretchImage.h"
#include "controls/TabbedLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

using namespace tally;
using namespace tally::demo;

namespace {

// Builds three demo pages and registers them by name at the end. Each page function fills the
// context's Window with widgets and leaves a lambda in OnState that turns their current values
// into name and value pairs. Values that arrive only through events, such as clicks, a dragged
// frame or a resolved address, live in shared_ptr boxes held by both the event handler and the
// OnState lambda, because the page function has returned by then. Widgets are captured as plain
// pointers, so OnState has to run while the window still exists.
void LabelsPage(TDemoContext& AContext) {
  QWidget* window = AContext.Window;
  auto* layout = new QVBoxLayout(window);
  auto* columns = new TColumnLabel(window);
  columns->SetFormattingEnabled(true);
  // The doubled backslashes reach the control as single ones, so \b and \cCC0000 are codes for the
  // control to interpret, while \r\n and \t are real characters that divide rows and cells.
  // Formatting is switched on before the caption is set.
  columns->SetCaption(
      "#CLS#\\b A heading that runs across the columns\r\n"
      "Name\tSize\tModified\r\n"
      "\\b\\cCC0000 report.pdf\t1.2 MB\t2026-12-01\r\n"
      "notes.txt\t\\c008800 4 KB\t2026-11-30");
  layout->addWidget(columns);
  auto* multi = new TMultiLabel(window);
  multi->SetCaptionLeft("Left caption");
  multi->SetCaptionCenter("Centred");
  multi->SetCaptionRight("Right caption");
  layout->addWidget(multi);
  auto* tabs = new TTabbedLabel(window);
  tabs->SetTabs({"General", "Columns", "Export", "Language"});
  tabs->SetDrawTabRects(true);
  tabs->SetTabStartPosition(10);
  tabs->setFixedHeight(30);
  auto clicks = std::make_shared<int>(0);
  // Counts calls and ignores the index passed in, since the report asks the control itself for
  // TabIndex().
  tabs->OnTabClick = [clicks](TTabbedLabel&, int) { ++*clicks; };
  layout->addWidget(tabs);
  layout->addStretch(1);
  window->resize(520, 240);
  AContext.OnState = [tabs, clicks](TDemoState& AState) {
    AState.emplace_back("tab", std::to_string(tabs->TabIndex()));
    AState.emplace_back("tabclicks", std::to_string(*clicks));
  };
}

void ImagePage(TDemoContext& AContext) {
  QWidget* window = AContext.Window;
  auto* layout = new QVBoxLayout(window);
  auto* top = new QHBoxLayout;
  auto* zoom = new QComboBox(window);
  // The entry order must match the numeric values of TImageScrollBoxZoomType, because the index is
  // cast straight to that type below and the box's own type is used as an index.
  zoom->addItems({"Factor", "Original size", "Adjust", "Window size"});
  top->addWidget(new QLabel(QStringLiteral("Zoom:"), window));
  top->addWidget(zoom);
  auto* status = new QLabel(window);
  top->addWidget(status, 1);
  layout->addLayout(top);
  auto* row = new QHBoxLayout;
  auto* box = new TImageScrollBox(window);
  box->SetAllowMouseSelectionFrame(true);
  box->SetImageBorderColor(clBlack);
  row->addWidget(box, 3);
  auto* stretch = new TStretchImage(window);
  stretch->SetOrientationHorizontal(ohCenter);
  stretch->SetOrientationVertical(ovMiddle);
  stretch->SetDrawBorderTop(true);
  stretch->SetDrawBorderBottom(true);
  stretch->setMinimumWidth(150);
  row->addWidget(stretch, 1);
  layout->addLayout(row, 1);
  // Shows the box's initial zoom type. This comes before the connect below, so it does not run the
  // handler and change the zoom.
  zoom->setCurrentIndex(box->ZoomType());

  // value(0) yields an empty string when no argument was given. The read then fails and the
  // message below tells this case from a file that cannot be read.
  const QString file = AContext.Args.value(0);
  QImageReader reader(file);
  const QImage picture = reader.read();
  if (picture.isNull()) {
    status->setText(file.isEmpty() ? QStringLiteral("No picture file given.")
                                   : QStringLiteral("Cannot open %1: %2").arg(file, reader.errorString()));
  } else {
    box->ShowBitmap(picture);
    // Only pictures over 120 pixels in either direction are scaled, so small ones are never
    // enlarged. With the aspect ratio kept, 480 x 240 becomes 120 x 60, while 100 x 80 stays as it
    // is.
    stretch->SetPicture(picture.width() > 120 || picture.height() > 120
                            ? picture.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : picture);
    status->setText(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()));
  }
  QObject::connect(zoom, &QComboBox::currentIndexChanged, box, [box](int AIndex) {
    box->SetZoomType(static_cast<TImageScrollBoxZoomType>(AIndex));
    // Picking "Factor" always starts again from 0.5. The type and the factor are both set before
    // ApplyZoom. Choosing the entry that is already current does nothing, as currentIndexChanged
    // fires only on a real change.
    if (AIndex == isZoomTypeFactor) box->SetZoomFactor(0.5);
    box->ApplyZoom();
  });
  auto frame = std::make_shared<std::string>("none");
  // The printed frame comes from the four integer arguments, the status text from the fields of
  // AFrame. Each new frame replaces the previous one.
  box->OnSelectFrame = [frame, status](TImageScrollBox&, const TImageScrollBoxRect& AFrame, int32_t ALeft,
                                       int32_t ATop, int32_t ARight, int32_t ABottom) {
    *frame = std::to_string(ALeft) + "," + std::to_string(ATop) + "," + std::to_string(ARight) + "," +
             std::to_string(ABottom);
    status->setText(QStringLiteral("Frame %1,%2 - %3,%4")
                        .arg(AFrame.Left)
                        .arg(AFrame.Top)
                        .arg(AFrame.Right)
                        .arg(AFrame.Bottom));
  };
  window->resize(800, 560);
  AContext.OnState = [box, frame](TDemoState& AState) {
    const QSize size = box->PictureSize();
    AState.emplace_back("picture", std::to_string(size.width()) + "x" + std::to_string(size.height()));
    AState.emplace_back("zoom", std::to_string(box->ZoomFactor()));
    AState.emplace_back("frame", *frame);
  };
}

QImage DemoPicture() {
  QImage image(48, 32, QImage::Format_ARGB32);
  // A QImage made from a size and a format starts with undefined pixels, so the fill must come
  // before the painting.
  image.fill(QColor(30, 120, 200));
  QPainter painter(&image);
  painter.setBrush(QColor(250, 200, 40));
  painter.setPen(Qt::NoPen);
  // The 20 pixel circle is centred: (48 - 20) / 2 = 14 across and (32 - 20) / 2 = 6 down.
  painter.drawEllipse(QRect(14, 6, 20, 20));
  return image;
}

void MarkupPage(TDemoContext& AContext) {
  QWidget* window = AContext.Window;
  auto* layout = new QVBoxLayout(window);
  auto* scroll = new QScrollArea(window);
  // Lets the inner widget follow the viewport's width, which is what makes the panel wrap again
  // when the window is resized.
  scroll->setWidgetResizable(true);
  // Created without a parent because setWidget below hands it to the scroll area, which then owns
  // it.
  auto* inner = new QWidget;
  auto* innerLayout = new QVBoxLayout(inner);
  auto* panel = new THTMLPanel(inner);
  panel->SetAutoSize(true);
  panel->SetPadding(8);
  panel->SetAutoCreateLinks(true);
  panel->SetAutoCreateLineBreaks(true);
  panel->SetURLAppendix("?from=tallyscope");
  // Upper case here, while the help link in the page is written in lower case, so opened= also
  // shows how the panel compares the two.
  panel->SetURLAppendixForURLPart("EXAMPLE.ORG");
  // Called with the name from an img tag. Any name but "sun" gets a null image.
  panel->SetPictureSource([](const std::string& AName) { return AName == "sun" ? DemoPicture() : QImage(); });
  auto opened = std::make_shared<std::string>();
  // Keeps just the latest address. The string is empty until the first click, so opened= is then
  // printed without a value.
  panel->URLOpener = [opened](const std::string& AURL) { *opened = AURL; };
  // The literals are joined without a separator, so each one carries its own trailing space where
  // words meet. The Chinese text is spelled as UTF-8 bytes, which makes it independent of the
  // source file's encoding. The single \r\n is the case for SetAutoCreateLineBreaks.
  panel->SetHTML(
      "<b>Bold</b>, <i>italic</i>, <u>underlined</u> and <s>struck out</s> runs; "
      "<col=cc0000>red</col>, <col=080>green</col> and <b><i>bold italic</i></b> text that wraps at the "
      "panel's width when the window is made narrower or wider.<br>"
      "A line break, then a paragraph:<p>"
      "Links: <a=example.org/help>the help page</a> and a bare address www.example.com/list that "
      "became a link by itself. <hint=A hint shows while the pointer rests here>Hover over this text</hint> "
      "for a hint.<p2>"
      "<remx>A picture <img=sun> sits on the line, text follows level with its bottom.<br>"
      "<setx=40>Indented by setx, <movex=20>moved by movex.<br>"
      "<column=260>This sentence is limited to a column of 260 pixels, so it wraps earlier than the rest "
      "of the page.</column><p>"
      "\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84\xE6\xAE\xB5\xE8\x90\xBD\xE5\x8F\xAF\xE4\xBB\xA5\xE5\x9C\xA8"
      "\xE4\xBB\xBB\xE4\xBD\x95\xE4\xB8\xA4\xE4\xB8\xAA\xE5\xAD\x97\xE4\xB9\x8B\xE9\x97\xB4\xE6\x8D\xA2"
      "\xE8\xA1\x8C\xEF\xBC\x8C\xE4\xB8\x8D\xE9\x9C\x80\xE8\xA6\x81\xE7\xA9\xBA\xE6\xA0\xBC\xE3\x80\x82"
      "\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84\xE6\xAE\xB5\xE8\x90\xBD\xE5\x8F\xAF\xE4\xBB\xA5\xE5\x9C\xA8"
      "\xE4\xBB\xBB\xE4\xBD\x95\xE4\xB8\xA4\xE4\xB8\xAA\xE5\xAD\x97\xE4\xB9\x8B\xE9\x97\xB4\xE6\x8D\xA2"
      "\xE8\xA1\x8C\xE3\x80\x82\r\n"
      "An unknown tag <blink> shows as text.");
  innerLayout->addWidget(panel);
  innerLayout->addStretch(1);
  scroll->setWidget(inner);
  layout->addWidget(scroll);
  window->resize(620, 480);
  AContext.OnState = [panel, opened](TDemoState& AState) {
    AState.emplace_back("opened", *opened);
    // Read at report time, so the height belongs to the wrapping at the window's current width.
    AState.emplace_back("height", std::to_string(panel->ContentHeight()));
  };
}

}  // namespace

TALLY_DEMO_PAGE("labels", LabelsPage);
TALLY_DEMO_PAGE("image", ImagePage);
TALLY_DEMO_PAGE("markup", MarkupPage);

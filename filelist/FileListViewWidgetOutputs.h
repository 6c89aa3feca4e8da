#pragma once
// The list's outputs that need a system printer or the clipboard. They live
// beside the widgets and not in the list core because QPrinter and the
// clipboard pull in QtWidgets / QtPrintSupport, which the core does not
// link; the drawing itself is the core's (TFileListView::PrintListTo and
// CreateExportImage), these functions only pick the device and hand over.
//
// Unlike the renderer's bare print step they report real success: false
// when there is no printer, the job cannot start, or the picture is null
// (too large for the memory limits).

#include "filelist/FileListView.h"

#include <string>

class QPrinter;

namespace tally {

// Prints AList (print layout) on the printer named APrinterName, or on the
// default printer when the name is empty or unknown, with the document
// title. False when no printer can take the job or a page failed.
bool PrintList(const TFileListView& AList, const std::string& ADocumentTitle,
               const std::string& APrinterName);
// The same on a printer configured by a print dialog (possibly printing to
// a file). Not owned; nullptr gives false.
bool PrintList(const TFileListView& AList, const std::string& ADocumentTitle, QPrinter* APrinter);
// Puts a picture of AList on the clipboard: the print layout on a growing
// picture when APrintLayout, else the image layout. Needs a
// QGuiApplication; false when the picture is null.
bool CopyImageToClipboard(const TFileListView& AList, bool APrintLayout);

}  // namespace tally

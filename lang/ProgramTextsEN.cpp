// English texts of the program's range: every translated id (786-854 and
// 957-959), and the fallback that every other language shows where its own
// table has no entry. Trailing blanks are part of the text where marked; texts
// stay letter for letter as the program has always shown them, old
// misspellings included.

#include <iterator>

#include "lang/ProgramTexts.h"

namespace tally {

namespace {

constexpr TTextEntry kTexts[] = {
    // Main commands
    {786, "Save List"},
    {787, "Print List"},
    {788, "Copy List to Clipboard"},

    // Column options
    {789, "Column Header"},
    {790, "Show File Extension"},
    {791, "Show Path"},
    {792, "Show Unit"},
    {793, "Link in HTML Format"},
    {794, "Show Thousand Separator"},
    {795, "Full Path"},
    {796, "Direct Folder"},
    {797, "From Folder Level:"},
    {798, "Short Path in 8.3 Format"},
    {799, "Track Number Only (\"7\" instead of \"7/20\")"},
    {800, "Text if yes"},
    {801, "Text if no"},
    {802, "Data Medium Information"},

    // Combined columns
    {803, "Combinations"},
    {804, "Note: Use \"Combinations > Width\" if you want to list the width of images and videos in the same column."},
    {805, "Note: Use \"Combinations > Height\" if you want to list the height of images and videos in the same column."},
    {806, "Note: Use \"Combinations > Aspect Ratio\" if you want to list the aspect ratio of images and videos in the same column."},
    {807, "Note: Use \"Combinations > Duration\" if you want to list the playing time of audio files and videos in the same column."},

    // Table structure and additional information
    {808, "Structure"},
    {809, "Table Structure"},
    {810, "Additional Information"},
    {811, "Format-Specific Settings"},
    {812, "Show Column Headers"},
    {813, "Above the Table:"},
    {814, "Under the Table:"},
    {815, "Overall Heading:"},
    {816, "Total File Size of all Files"},
    {817, "Total Number of Files"},
    {818, "Total Number of Lines of all Text Files"},
    {819, "Total Number of Characters of all Text Files"},
    {820, "Total Number of Words of all Text Files "},  // ends with a blank
    {821, "Total Playing Time/Duration of all Audio- and Video-Files"},
    {822, "More format specific options can be found in the menu \"Settings\"."},

    // Grouping
    {823, "Grouping"},
    {824, "Group Files according to:"},
    {825, "Other Column..."},
    {826, "Header over each Group"},
    {827, "Column Headers for each Group"},
    {828, "As in the File List"},
    {829, "File Information under each Group"},

    // Order of columns and files
    {830, "Order of Columns"},
    {831, "The order of columns corresponds to the order in the following list. Move the list items with the mouse in order to change the column order."},
    {832, "Order of Files"},
    {833, "The order of files and folders corresponds to the order in the file list.\r\n\r\nWith clicking a column header in the file list, you can sort the files and folders alphabetically within this column. Individual files and folders can also be moved with the mouse in the file list."},

    // Messages when an export is not possible or not complete
    {834, "With your current settings, no export is possible."},
    {835, "Please add at least one file or one folder to the list."},
    {836, "Please select at least one column for the export from the section \"Colums\"."},
    {837, "There has not yet been read out all necessary information from the files."},
    {838, "Therefore, a full export is not possible at the moment."},
    {839, "Missing Information"},
    {840, "Please try again later."},
    {841, "Do you want to save the unfinished list?"},

    // Export options of the text, CSV, HTML, picture and print outputs
    {842, "Padding Character"},
    {843, "Horizontal Separator"},
    {844, "Vertical Separator"},
    {845, "Insert Horizontal Separator Lines"},
    {846, "Field Separator (Separator between Fields)"},
    {847, "You can use the placeholder %tab% for entering a tab."},
    {848, "Field Delimiter (Quote Character for quoting fields)"},
    {849, "Quote Fields only if necessary"},
    {850, "Create raw HTML without any formattings"},
    {851, "Create HTML with minimal formattings"},
    {852, "Create formatted HTML using the following settings:"},
    {853, "Use text export style for images"},
    {854, "Use text export style for printing"},

    // Introduction texts of the info window
    {957, "Tallyscope by Quillmark Media creates lists of files and folders with their properties and saves them as text, table, web page, image or printout."},
    {958, "Files and folders can be dragged onto the tool from an arbitrary folder or you can use the buttons \"Add Files\" or \"Search Folder\". On the right, you can determine whether files and/or folders should be added, which columns should be included and which export format should be used for your list. When you are done, you can click on \"Save List\" in order to save the list as file."},
    {959, "A detailed description of all functions can be found on the website of this software."},

    // Texts of the main window: the preview note, the picture limit,
    // progress of drawing and printing, the open-after note
    {960, "Preview of the first <X> of <Y> rows; saving, printing and the clipboard take every row."},
    {961, "The list has <X> rows, but one picture can hold at most <Y> rows with the current layout."},
    {962, "Larger pictures cannot be opened by most programs. Please print the list (also into a PDF file) or save it in a document format such as TXT, CSV, HTML, XLSX, ODS or DIF."},
    {963, "Drawing rows: <X> of <Y>"},
    {964, "Printing page <X>..."},
    {965, "The file has been saved, but no program could open it:"},
    {966, "The encoding <X> cannot be written; the file has been saved as UTF-8."},

    // Printing a list wider than the page, a cancelled or failed print job,
    // pictures that cannot be made
    {967, "These columns do not fit the printable width of the page and would be cut off or left out:"},
    {968, "The lines of the list are wider than the printable width of the page; their ends would be cut off."},
    {969, "To print the whole width, choose landscape orientation in the print dialog, choose a smaller print font or fewer columns, or save the list in a document format such as XLSX, ODS or HTML."},
    {970, "Do you want to print anyway?"},
    {971, "Printing has been cancelled."},
    {972, "The print job could not be started."},
    {973, "The print job could not be completed."},
    {974, "The picture would be too large to be made."},
    {975, "There is not enough memory for this picture."},
    {976, "The picture would be <X> pixels wide, but one picture can be at most <Y> pixels wide."},
    {977, "Writing rows: <X> of <Y>"},
};

}  // namespace

TTextTable ProgramTextsEN() { return TTextTable(kTexts, std::size(kTexts)); }

}  // namespace tally

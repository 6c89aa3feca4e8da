// Simplified Chinese texts of the program's range: a sparse table of
// translated ids ({id, "text"} pairs, see ProgramTexts.h); every id left out
// shows English. Simplified Chinese leaves 20 of the 72 translated ids to
// English. Names of buttons, menus and sections quoted here are the Chinese
// texts of those ids (432, 434, 786, 11, 491, 803), in “”.

#include <iterator>

#include "lang/ProgramTexts.h"

namespace tally {

namespace {

constexpr TTextEntry kTexts[] = {
    // Main commands
    {786, "保存列表"},
    {787, "打印列表"},
    {788, "将列表复制到剪贴板"},

    // Column options
    {789, "列标题"},
    {790, "显示文件扩展名"},
    {791, "显示路径"},
    {792, "显示单位"},
    {793, "HTML 格式的链接"},
    {794, "显示千位分隔符"},
    {795, "完整路径"},
    {796, "直接上级文件夹"},
    {798, "8.3 格式的短路径"},
    {799, "仅曲目编号（显示“7”而非“7/20”）"},
    {800, "为“是”时的文本"},
    {801, "为“否”时的文本"},

    // Combined columns
    {803, "组合"},
    {804, "注意：如果要在同一列中列出图像和视频的宽度，请使用“组合 > 宽度”。"},
    {805, "注意：如果要在同一列中列出图像和视频的高度，请使用“组合 > 高度”。"},
    {806, "注意：如果要在同一列中列出图像和视频的宽高比，请使用“组合 > 宽高比”。"},
    {807, "注意：如果要在同一列中列出音频文件和视频的播放时长，请使用“组合 > 时长”。"},

    // Table structure and additional information
    {808, "结构"},
    {812, "显示列标题"},
    {822, "更多特定于格式的选项可在“设置”菜单中找到。"},

    // Grouping
    {823, "分组"},

    // Order of columns and files
    {830, "列顺序"},
    {831, "列的顺序与下面列表中的顺序一致。用鼠标拖动列表项即可更改列的顺序。"},
    {832, "文件顺序"},
    {833, "文件和文件夹的顺序与文件列表中的顺序一致。\r\n\r\n单击文件列表中的列标题，可以按该列对文件和文件夹进行字母顺序排序。也可以在文件列表中用鼠标移动单个文件和文件夹。"},

    // Messages when an export is not possible or not complete
    {834, "按照当前设置，无法导出。"},
    {835, "请至少向列表中添加一个文件或一个文件夹。"},
    {836, "请在“列”部分中至少选择一列用于导出。"},
    {837, "尚未从文件中读取所有必要的信息。"},
    {838, "因此，目前无法完整导出。"},
    {839, "信息缺失"},
    {840, "请稍后重试。"},
    {841, "是否保存未完成的列表？"},

    // Export options of the text, CSV, HTML, picture and print outputs
    {842, "填充字符"},
    {843, "水平分隔符"},
    {844, "垂直分隔符"},
    {845, "插入水平分隔线"},
    {846, "字段分隔符（字段之间的分隔符）"},
    {847, "可以使用占位符 %tab% 来输入制表符。"},
    {848, "字段定界符（用于将字段括起来的引号字符）"},
    {849, "仅在必要时为字段加引号"},
    {850, "创建不带任何格式的纯 HTML"},
    {851, "创建带最少格式的 HTML"},
    {852, "使用以下设置创建带格式的 HTML："},
    {853, "图像使用文本导出样式"},
    {854, "打印使用文本导出样式"},

    // Introduction texts of the info window
    {957, "Tallyscope 由 Quillmark Media 出品，可创建包含属性信息的文件和文件夹列表，并将其保存为文本、表格、网页、图像或打印件。"},
    {958, "可以将文件和文件夹从任意文件夹拖放到本工具上，也可以使用“添加文件”或“搜索文件夹”按钮。在右侧，您可以确定要添加文件和/或文件夹、要包含哪些列以及列表使用哪种导出格式。完成后，单击“保存列表”即可将列表保存为文件。"},
    {959, "有关所有功能的详细说明，请访问本软件的网站。"},

    // Texts of the main window: the preview note, the picture limit,
    // progress of drawing and printing, the open-after note
    {960, "预览前 <X> 行（共 <Y> 行）；保存、打印和剪贴板包含所有行。"},
    {961, "列表有 <X> 行，但按当前布局一张图片最多只能容纳 <Y> 行。"},
    {962, "大多数程序无法打开更大的图片。请打印列表（也可打印为 PDF 文件），或将其保存为 TXT、CSV、HTML、XLSX、ODS 或 DIF 等文档格式。"},
    {963, "正在绘制行：<X> / <Y>"},
    {964, "正在打印第 <X> 页..."},
    {965, "文件已保存，但没有程序能够打开它："},
    {966, "无法以编码 <X> 写入；文件已保存为 UTF-8。"},

    // Printing a list wider than the page, a cancelled or failed print job,
    // pictures that cannot be made
    {967, "以下列超出了页面的可打印宽度，将被截断或省略："},
    {968, "列表的行比页面的可打印宽度更宽，行尾将被截断。"},
    {969, "要打印全部宽度，请在打印对话框中选择横向，选择较小的打印字体或较少的列，或者将列表保存为 XLSX、ODS 或 HTML 等文档格式。"},
    {970, "仍要打印吗？"},
    {971, "打印已取消。"},
    {972, "无法启动打印作业。"},
    {973, "无法完成打印作业。"},
    {974, "图片过大，无法创建。"},
    {975, "内存不足，无法创建此图片。"},
    {976, "图片宽度将为 <X> 像素，但一张图片最多只能有 <Y> 像素宽。"},
    {977, "正在写入行：<X> / <Y>"},
};

}  // namespace

TTextTable ProgramTextsZHSIMP() { return TTextTable(kTexts, std::size(kTexts)); }

}  // namespace tally

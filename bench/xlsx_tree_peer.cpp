/* xlsx_tree_peer DIR OUT.xlsx: the peer of `tallybench export DIR
 * --recursive --columns name,size,date,path --format xlsx --out OUT.xlsx`
 * for the export benchmark (bench/compare_exports.sh). It walks the tree
 * with nftw (no links followed, hidden entries skipped as the list's search
 * does) and writes one row per file with libxlsxwriter in its
 * constant-memory mode (inline strings, rows streamed through a temporary
 * file): a caption row, then name, size ("123 Byte"), modification time and
 * path, all four as text, as the list writes them. Exits 1 when the
 * workbook cannot be written. */
// (g++ defines _GNU_SOURCE, which FTW_ACTIONRETVAL needs.)
#include <ftw.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <xlsxwriter.h>

static lxw_worksheet* sheet;
static lxw_row_t row;

static int visit(const char* path, const struct stat* st, int type, struct FTW* ftw) {
  const char* name = path + ftw->base;
  if (ftw->level > 0 && name[0] == '.') return type == FTW_D ? FTW_SKIP_SUBTREE : FTW_CONTINUE;
  if (type != FTW_F) return FTW_CONTINUE;
  char size[32];
  char date[32];
  struct tm local;
  snprintf(size, sizeof size, "%lld Byte", (long long)st->st_size);
  strftime(date, sizeof date, "%d %b %Y %H:%M:%S", localtime_r(&st->st_mtime, &local));
  worksheet_write_string(sheet, row, 0, name, NULL);
  worksheet_write_string(sheet, row, 1, size, NULL);
  worksheet_write_string(sheet, row, 2, date, NULL);
  worksheet_write_string(sheet, row, 3, path, NULL);
  ++row;
  return FTW_CONTINUE;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: xlsx_tree_peer DIR OUT.xlsx\n");
    return 2;
  }
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(argv[2], &options);
  if (book == NULL) return 1;
  sheet = workbook_add_worksheet(book, NULL);
  worksheet_write_string(sheet, 0, 0, "Name", NULL);
  worksheet_write_string(sheet, 0, 1, "Size", NULL);
  worksheet_write_string(sheet, 0, 2, "Date", NULL);
  worksheet_write_string(sheet, 0, 3, "Path", NULL);
  row = 1;
  if (nftw(argv[1], visit, 64, FTW_PHYS | FTW_ACTIONRETVAL) != 0) {
    fprintf(stderr, "xlsx_tree_peer: cannot walk %s\n", argv[1]);
    return 1;
  }
  return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}

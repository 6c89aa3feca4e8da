#!/usr/bin/python3
"""Writes the shortcut fixtures of tests/fileinfo/fixtures/links/.

Each .lnk file is built by hand from the published layout of Windows shell
links (a 76-byte header, an optional item id list, the link information
with its local or network path, then counted strings), so that the parser
is tested on exactly the parts it reads. Run once; the outputs are
committed. Needs only python3.

    python3 scripts/make_shell_link_fixtures.py
"""
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fileinfo", "fixtures", "links")

CLSID = bytes([0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
               0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46])

HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
IS_UNICODE = 0x80


def header(flags):
    # size, CLSID, flags, attributes, three file times, file size, icon
    # index, show command, hot key, three reserved fields
    return struct.pack("<I16sIIQQQIiIHHII", 0x4C, CLSID, flags, 0x20,
                       0, 0, 0, 0, 0, 1, 0, 0, 0, 0)


def id_list():
    # One item (the "This PC" folder) and the terminating zero size.
    item = struct.pack("<HBB", 20, 0x1F, 0x50) + bytes(16)
    items = item + struct.pack("<H", 0)
    return struct.pack("<H", len(items)) + items


def volume_id(label):
    data = label.encode("cp1252") + b"\0"
    return struct.pack("<IIII", 16 + len(data), 3, 0x1234ABCD, 16) + data


def link_info_local(path_ansi, path_unicode=None, suffix=""):
    """Link information with a local base path; with path_unicode the
    longer header that also holds UTF-16 forms."""
    unicode = path_unicode is not None
    header_size = 0x24 if unicode else 0x1C
    vol = volume_id("Data")
    local = path_ansi + b"\0"
    suffix_a = suffix.encode("cp1252") + b"\0"
    vol_off = header_size
    local_off = vol_off + len(vol)
    suffix_off = local_off + len(local)
    body = vol + local + suffix_a
    extra = b""
    if unicode:
        local_w_off = suffix_off + len(suffix_a)
        local_w = path_unicode.encode("utf-16-le") + b"\0\0"
        suffix_w_off = local_w_off + len(local_w)
        suffix_w = suffix.encode("utf-16-le") + b"\0\0"
        body += local_w + suffix_w
        extra = struct.pack("<II", local_w_off, suffix_w_off)
    size = header_size + len(body)
    fixed = struct.pack("<IIIIIII", size, header_size, 0x1, vol_off, local_off, 0, suffix_off)
    return fixed + extra + body


def link_info_network(net_name, suffix):
    net = net_name.encode("cp1252") + b"\0"
    # size, flags, name offset, device offset, provider type (LAN Manager)
    cnrl = struct.pack("<IIIII", 0x14 + len(net), 0, 0x14, 0, 0x00020000) + net
    suffix_a = suffix.encode("cp1252") + b"\0"
    cnrl_off = 0x1C
    suffix_off = cnrl_off + len(cnrl)
    size = 0x1C + len(cnrl) + len(suffix_a)
    fixed = struct.pack("<IIIIIII", size, 0x1C, 0x2, 0, 0, cnrl_off, suffix_off)
    return fixed + cnrl + suffix_a


def string(text, unicode):
    if unicode:
        return struct.pack("<H", len(text.encode("utf-16-le")) // 2) + text.encode("utf-16-le")
    data = text.encode("cp1252")
    return struct.pack("<H", len(data)) + data


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    # A local target in the ANSI code page, with an item id list and
    # UTF-16 string data (description, relative path, working folder).
    flags = HAS_ID_LIST | HAS_LINK_INFO | HAS_NAME | HAS_RELATIVE_PATH | HAS_WORKING_DIR | IS_UNICODE
    write("notes.lnk",
          header(flags) + id_list()
          + link_info_local("C:\\Users\\Zoë\\Notes.txt".encode("cp1252"))
          + string("Notes", True) + string(".\\Notes.txt", True) + string("C:\\Users\\Zoë", True))
    # The UTF-16 path wins over its ANSI stand-in.
    write("unicode.lnk",
          header(HAS_LINK_INFO)
          + link_info_local(b"C:\\Users\\Zo\xeb\\?????????\\Gr\xfc\xdfe.txt",
                            "C:\\Users\\Zoë\\Документы\\Grüße.txt"))
    # A file on a network share: share name, "\" and the suffix.
    write("network.lnk",
          header(HAS_LINK_INFO | HAS_NAME)
          + link_info_network("\\\\server\\share", "docs\\report.txt")
          + string("Report", False))
    # POSIX targets: one that always exists, one that does not.
    write("posix-root.lnk", header(HAS_LINK_INFO) + link_info_local(b"/"))
    write("posix-gone.lnk",
          header(HAS_LINK_INFO) + link_info_local(b"/nonexistent-tallyscope-target/gone.txt"))
    # No link information: the relative path from the shortcut's folder.
    write("relative.lnk", header(HAS_RELATIVE_PATH | IS_UNICODE) + string(".\\target.txt", True))
    write("relative-gone.lnk",
          header(HAS_RELATIVE_PATH | IS_UNICODE) + string("..\\missing\\gone.txt", True))
    write("target.txt", b"The target of relative.lnk\r\n")


if __name__ == "__main__":
    main()

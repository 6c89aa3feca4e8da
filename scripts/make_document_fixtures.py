#!/usr/bin/python3
"""Writes the document fixtures of tests/fileinfo/fixtures/documents/.

Run once; the outputs are committed. Needs python3-docx and python3-odf
(use /usr/bin/python3); the PDF part also runs qpdf and exiftool. Time
stamps are fixed so that a rerun gives the same metadata. The PDFs with
object streams are written by hand and need nothing else; they alone are
written with the argument "objstm". The argument "plainxref" writes only the
PDFs with unfiltered cross-reference streams (qpdf and exiftool, from
onepage.pdf).

    /usr/bin/python3 scripts/make_document_fixtures.py [objstm|plainxref]
"""
import io
import os
import re
import sys
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fileinfo", "fixtures", "documents")

# Members of a python-docx package that the metadata readers never look at;
# dropping them keeps the fixtures small.
DOCX_KEEP = {
    "[Content_Types].xml",
    "_rels/.rels",
    "docProps/core.xml",
    "docProps/app.xml",
    "word/document.xml",
    "word/_rels/document.xml.rels",
}

APP_XML = """<?xml version='1.0' encoding='UTF-8' standalone='yes'?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">
  <Template>Normal.dotm</Template>
  <TotalTime>7</TotalTime>
  <Pages>2</Pages>
  <Words>120</Words>
  <Characters>600</Characters>
  <Application>Fixture Writer 1.0</Application>
  <Lines>10</Lines>
  <Paragraphs>5</Paragraphs>
  <CharactersWithSpaces>700</CharactersWithSpaces>
</Properties>
"""


def write(name, data):
    path = os.path.join(OUT, name)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)
    print("wrote", os.path.relpath(path, ROOT))


def repack(docx_bytes, replace, keep=DOCX_KEEP, big_member=None):
    """The package with only the kept members, some replaced, and optionally
    one member of (name, size) filled with blanks (a zip bomb)."""
    src = zipfile.ZipFile(io.BytesIO(docx_bytes))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            if info.filename not in keep:
                continue
            if big_member and info.filename == big_member[0]:
                continue
            data = replace.get(info.filename, src.read(info.filename))
            zi = zipfile.ZipInfo(info.filename, date_time=(2024, 1, 2, 3, 4, 6))
            zi.compress_type = zipfile.ZIP_DEFLATED
            dst.writestr(zi, data)
        if big_member:
            name, size = big_member
            zi = zipfile.ZipInfo(name, date_time=(2024, 1, 2, 3, 4, 6))
            zi.compress_type = zipfile.ZIP_DEFLATED
            head = b"<?xml version='1.0'?><cp:coreProperties><dc:title>Bomb</dc:title>"
            dst.writestr(zi, head + b" " * (size - len(head)), compresslevel=9)
    return out.getvalue()


def make_docx():
    import datetime

    import docx

    d = docx.Document()
    d.add_paragraph("Quarterly figures.")
    cp = d.core_properties
    cp.title = "R&D Quarterly Report"
    cp.author = "Jane Roe"
    cp.subject = "Finance"
    cp.keywords = "alpha, beta"
    cp.comments = "Second draft"
    cp.revision = 3
    cp.created = datetime.datetime(2024, 1, 2, 3, 4, 5)
    cp.modified = datetime.datetime(2024, 2, 3, 4, 5, 6)
    cp.last_printed = datetime.datetime(2024, 3, 4, 5, 6, 7)
    buf = io.BytesIO()
    d.save(buf)
    raw = buf.getvalue()
    write("report.docx", repack(raw, {"docProps/app.xml": APP_XML.encode()}))

    # Only the extended properties: no core part at all.
    keep = DOCX_KEEP - {"docProps/core.xml"}
    write("app-only.docx", repack(raw, {"docProps/app.xml": APP_XML.encode()}, keep))

    # The core part inflates to 20 MiB of blanks, over the extraction cap.
    write("core-bomb.docx", repack(raw, {"docProps/app.xml": APP_XML.encode()},
                                   big_member=("docProps/core.xml", 20 * 1024 * 1024)))


def make_odt():
    from odf import dc, meta
    from odf import text
    from odf.opendocument import OpenDocumentText

    d = OpenDocumentText()
    d.meta.addElement(dc.Title(text="Field Notes & Sketches"))
    d.meta.addElement(dc.Subject(text="Botany"))
    d.meta.addElement(dc.Description(text="Spring walk"))
    d.meta.addElement(dc.Creator(text="Max Mustermann"))
    d.meta.addElement(meta.InitialCreator(text="Erika Initial"))
    d.meta.addElement(dc.Date(text="2024-05-06T07:08:09"))
    d.meta.addElement(meta.CreationDate(text="2024-04-05T06:07:08"))
    d.meta.addElement(meta.PrintDate(text="2024-06-07T08:09:10"))
    d.meta.addElement(meta.Keyword(text="plants"))
    d.meta.addElement(meta.EditingCycles(text="4"))
    d.meta.addElement(meta.DocumentStatistic(
        pagecount=3, paragraphcount=7, wordcount=42, charactercount=250,
        nonwhitespacecharactercount=210))
    d.text.addElement(text.P(text="Notes."))
    buf = io.BytesIO()
    d.save(buf)
    # The generator text carries the library version; pin it.
    src = zipfile.ZipFile(io.BytesIO(buf.getvalue()))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as dst:
        for info in src.infolist():
            data = src.read(info.filename)
            if info.filename == "meta.xml":
                data = re.sub(rb"<meta:generator>[^<]*</meta:generator>",
                              b"<meta:generator>ODFPY/1.4</meta:generator>", data)
            zi = zipfile.ZipInfo(info.filename, date_time=(2024, 1, 2, 3, 4, 6))
            zi.compress_type = (zipfile.ZIP_STORED if info.filename == "mimetype"
                                else zipfile.ZIP_DEFLATED)
            dst.writestr(zi, data)
    write("notes.odt", out.getvalue())


HTML = """<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title> Caf\u00e9 &amp; Bar </title>
<meta name="dc.creator" content="Early Creator">
<meta name="author" content="Ann Author">
<meta name="dc.creator" content="Late Creator">
<META name="keywords" content="upper-case tag">
<meta NAME="keywords" CONTENT="menu, coffee">
<meta name="Description" content="wrong letter case">
<meta name="description" content="">
<meta name="application-name" content="Hand Written"/>
<meta name="last-modified" content="2024-07-08">
</head>
<body><p>Open every day.</p></body>
</html>
"""

RTF = (r"{\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}"
       r"{\info{\title Annual report 2020}{\subject Figures}{\author Jo Writer}"
       r"{\keywords sales, \'e9t\'e9}{\doccomm Draft}"
       r"{\creatim\yr2020\mo5\dy3\hr10\min30}{\revtim\yr2021\mo1\dy2\hr3\min4}"
       r"{\version2}{\edmins5}{\nofpages12}{\nofwords345}{\nofchars1800}{\nofcharsws2100}}}"
       "\r\n" r"\pard Body text.\par}" "\r\n")


# ---------------------------------------------------------------------------
# PDF files, written object by object with exact offsets
# ---------------------------------------------------------------------------

def pdf_objects(objects):
    """Header and numbered objects; returns the bytes and each object's offset."""
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for num, body in objects:
        offsets[num] = len(out)
        out += b"%d 0 obj\n" % num + body + b"\nendobj\n"
    return out, offsets


def classic_pdf(objects, trailer):
    out, offsets = pdf_objects(objects)
    size = max(offsets) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for num in range(1, size):
        if num in offsets:
            out += b"%010d 00000 n \n" % offsets[num]
        else:
            out += b"0000000000 65535 f \n"
    out += b"trailer\n<< /Size %d " % size + trailer + b" >>\nstartxref\n%d\n%%%%EOF\n" % xref
    return bytes(out)


def page_tree(first, count):
    """Catalog-less page tree: the Pages object `first` and `count` pages."""
    kids = b" ".join(b"%d 0 R" % (first + 1 + i) for i in range(count))
    objs = [(first, b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % count)]
    for i in range(count):
        objs.append((first + 1 + i, b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] >>" % first))
    return objs


INFO_ONE = (b"<< /Title (One Page) /Author (Jane Roe) /Subject (Testing) "
            b"/Keywords (pdf, fixture) /Creator (Fixture Writer) /Producer (make_document_fixtures) "
            b"/CreationDate (D:20200503103000+02'00') /ModDate (D:20210102030405Z) >>")

XMP = b"""<?xpacket begin="\xef\xbb\xbf" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:pdf="http://ns.adobe.com/pdf/1.3/">
   <dc:creator><rdf:Seq>
    <rdf:li>Ann One</rdf:li>
    <rdf:li>Bob Two</rdf:li>
   </rdf:Seq></dc:creator>
   <dc:title><rdf:Alt><rdf:li xml:lang="x-default">XMP Title</rdf:li></rdf:Alt></dc:title>
   <xmp:CreateDate>2019-04-05T06:07:08+02:00</xmp:CreateDate>
   <xmp:CreatorTool>XMP Tool</xmp:CreatorTool>
   <pdf:Producer>XMP Producer</pdf:Producer>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>"""


def make_pdfs():
    import subprocess
    import tempfile

    # One page, everything in the Info dictionary.
    one = classic_pdf([(1, b"<< /Type /Catalog /Pages 2 0 R >>")] + page_tree(2, 1) +
                      [(4, INFO_ONE)], b"/Root 1 0 R /Info 4 0 R")
    write("onepage.pdf", one)

    # Three pages; a hex UTF-16 title, escaped parentheses, an octal escape,
    # no dates and no author in Info, so the uncompressed XMP fills them.
    info3 = (b"<< /Title <FEFF00DC006200650072> /Subject (A \\(draft\\) copy) "
             b"/Keywords (caf\\351) /Producer (Hand) >>")
    xmp_obj = b"<< /Type /Metadata /Subtype /XML /Length %d >>\nstream\n" % len(XMP) + XMP + b"\nendstream"
    three = classic_pdf([(1, b"<< /Type /Catalog /Pages 2 0 R /Metadata 7 0 R >>")] +
                        page_tree(2, 3) + [(6, info3), (7, xmp_obj)], b"/Root 1 0 R /Info 6 0 R")
    write("threepages.pdf", three)

    # An incremental update appended by exiftool: a new Info dictionary and a
    # table section whose trailer points back with /Prev.
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.pdf")
        dst = os.path.join(tmp, "out.pdf")
        with open(src, "wb") as f:
            f.write(one)
        subprocess.run(["exiftool", "-q", "-PDF:Title=Updated Title", "-PDF:Author=",
                        "-o", dst, src], check=True)
        with open(dst, "rb") as f:
            write("incremental.pdf", f.read())

        # qpdf rewrites the file with a cross-reference stream and puts the
        # catalog, the pages and the Info dictionary into an object stream.
        subprocess.run(["qpdf", "--object-streams=generate", "--static-id",
                        src, dst], check=True)
        with open(dst, "rb") as f:
            write("objstream.pdf", f.read())

    # A cross-reference stream over plain objects: W [1 2 1], predictor 12,
    # one row per object, free object 0.
    objs = [(1, b"<< /Type /Catalog /Pages 2 0 R >>")] + page_tree(2, 2) + \
           [(5, b"<< /Title (Stream Title) /Author (Stream Author) >>")]
    out, offsets = pdf_objects(objs)
    size = 7  # objects 0..5 and the stream itself
    xref_at = len(out)
    offsets[6] = xref_at
    rows = [bytes([0, 0, 0, 255])]
    for num in range(1, size):
        rows.append(bytes([1]) + offsets[num].to_bytes(2, "big") + bytes([0]))
    prev = bytes(4)
    packed = bytearray()
    for row in rows:
        packed += bytes([2]) + bytes((row[i] - prev[i]) & 0xFF for i in range(4))
        prev = row
    data = zlib.compress(bytes(packed))
    out += (b"6 0 obj\n<< /Type /XRef /Size %d /W [1 2 1] /Root 1 0 R /Info 5 0 R "
            b"/Filter /FlateDecode /DecodeParms << /Columns 4 /Predictor 12 >> /Length %d >>\nstream\r\n"
            % (size, len(data)))
    out += data + b"\r\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n" % xref_at
    write("xrefstream.pdf", bytes(out))


# ---------------------------------------------------------------------------
# PDF files with object streams and cross-reference streams
# ---------------------------------------------------------------------------

XREF_W = (1, 4, 2)


def object_stream(num, objects, padding=0):
    """An object stream object: the (number, body) objects after a header of
    number/offset pairs, deflated; `padding` blanks follow the objects."""
    header_pairs = []
    body = b""
    for n, b in objects:
        header_pairs.append(b"%d %d" % (n, len(body)))
        body += b + b"\n"
    header = b" ".join(header_pairs) + b"\n"
    data = zlib.compress(header + body + b" " * padding, 9)
    return (b"%d 0 obj\n<< /Type /ObjStm /N %d /First %d /Filter /FlateDecode /Length %d >>\nstream\n"
            % (num, len(objects), len(header), len(data)) + data + b"\nendstream\nendobj\n")


def xref_stream(num, offset, entries, keys):
    """A cross-reference stream object at `offset` over `entries`, a dict of
    object number to (type, field 2, field 3), with /Index pairs for runs of
    numbers; predictor 12 with the Up filter on every row."""
    entries = dict(entries)
    entries[num] = (1, offset, 0)
    numbers = sorted(entries)
    runs = []
    for n in numbers:
        if runs and runs[-1][0] + runs[-1][1] == n:
            runs[-1][1] += 1
        else:
            runs.append([n, 1])
    width = sum(XREF_W)
    prev = bytes(width)
    packed = bytearray()
    for n in numbers:
        row = b"".join(v.to_bytes(w, "big") for v, w in zip(entries[n], XREF_W))
        packed += bytes([2]) + bytes((row[i] - prev[i]) & 0xFF for i in range(width))
        prev = row
    data = zlib.compress(bytes(packed))
    index = b" ".join(b"%d %d" % (a, c) for a, c in runs)
    return (b"%d 0 obj\n<< /Type /XRef /Size %d /Index [%s] /W [%d %d %d] %s /Filter /FlateDecode "
            b"/DecodeParms << /Columns %d /Predictor 12 >> /Length %d >>\nstream\r\n"
            % ((num, max(numbers) + 1, index) + XREF_W + (keys, width, len(data)))
            + data + b"\r\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n" % offset)


def make_objstm_pdfs():
    # Catalog, page tree and Info inside one object stream, as current
    # producers write them; a cross-reference stream with type 2 entries.
    out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
    packed = [
        (2, b"<< /Type /Catalog /Pages 3 0 R >>"),
        (3, b"<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>"),
        (4, b"<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>"),
        (5, b"<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>"),
        (6, b"<< /Title (Packed Title) /Author (Ann Packer) /Producer (make_document_fixtures) "
            b"/CreationDate (D:20240102030405Z) >>"),
    ]
    stm1 = len(out)
    out += object_stream(1, packed)
    entries = {0: (0, 0, 65535), 1: (1, stm1, 0)}
    for i, (n, _) in enumerate(packed):
        entries[n] = (2, 1, i)
    xref1 = len(out)
    out += xref_stream(7, xref1, entries, b"/Root 2 0 R /Info 6 0 R")
    base = bytes(out)
    write("objstm-xrefstream.pdf", base)

    # An incremental update on top: a new object stream with a third page,
    # the grown page tree and a new Info, and a cross-reference stream that
    # names only what changed and points back with /Prev.
    out = bytearray(base)
    update = [
        (3, b"<< /Type /Pages /Kids [4 0 R 5 0 R 9 0 R] /Count 3 >>"),
        (9, b"<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>"),
        (6, b"<< /Title (Updated Packed) /Author (Ann Packer) /Producer (make_document_fixtures) >>"),
    ]
    stm8 = len(out)
    out += object_stream(8, update)
    entries = {8: (1, stm8, 0)}
    for i, (n, _) in enumerate(update):
        entries[n] = (2, 8, i)
    xref2 = len(out)
    out += xref_stream(10, xref2, entries, b"/Root 2 0 R /Info 6 0 R /Prev %d" % xref1)
    write("objstm-incremental.pdf", bytes(out))

    # An inflate bomb: the object stream holding Info inflates past the
    # reader's cap (64 MiB), so it is refused; the plain page still counts.
    out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for n, body in [(1, b"<< /Type /Catalog /Pages 2 0 R >>"),
                    (2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"),
                    (3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")]:
        offsets[n] = len(out)
        out += b"%d 0 obj\n" % n + body + b"\nendobj\n"
    offsets[4] = len(out)
    out += object_stream(4, [(5, b"<< /Title (Bomb) /Author (Ann Packer) >>"),
                             (6, b"<< /Type /Page /Parent 2 0 R >>")], padding=65 * 1024 * 1024)
    entries = {0: (0, 0, 65535), 5: (2, 4, 0), 6: (2, 4, 1)}
    for n, at in offsets.items():
        entries[n] = (1, at, 0)
    xref = len(out)
    out += xref_stream(7, xref, entries, b"/Root 1 0 R /Info 5 0 R")
    write("objstm-bomb.pdf", bytes(out))


def make_plain_xref_pdfs():
    """Cross-reference streams without a filter, from qpdf and exiftool."""
    import subprocess
    import tempfile

    with open(os.path.join(OUT, "onepage.pdf"), "rb") as f:
        one = f.read()
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.pdf")
        packed = os.path.join(tmp, "packed.pdf")
        with open(src, "wb") as f:
            f.write(one)
        # Info inside an object stream, then an update by exiftool: its
        # cross-reference stream holds plain rows and points back with /Prev.
        subprocess.run(["qpdf", "--object-streams=generate", "--static-id", src, packed], check=True)
        subprocess.run(["exiftool", "-q", "-overwrite_original", "-Title=New", packed], check=True)
        with open(packed, "rb") as f:
            write("objstm-exiftool-title.pdf", f.read())
        # qpdf's QDF form writes every stream uncompressed, the object
        # stream and the cross-reference stream too.
        qdf = os.path.join(tmp, "qdf.pdf")
        subprocess.run(["qpdf", "--qdf", "--object-streams=generate", "--static-id", src, qdf], check=True)
        with open(qdf, "rb") as f:
            write("objstm-qdf.pdf", f.read())


def main():
    os.makedirs(OUT, exist_ok=True)
    if sys.argv[1:] == ["objstm"]:
        make_objstm_pdfs()
        return
    if sys.argv[1:] == ["plainxref"]:
        make_plain_xref_pdfs()
        return
    make_docx()
    make_odt()
    write("page.html", HTML)
    write("report.rtf", RTF)
    make_pdfs()
    make_objstm_pdfs()
    make_plain_xref_pdfs()


if __name__ == "__main__":
    main()

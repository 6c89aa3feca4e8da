#!/usr/bin/python3
"""Second half of make_audio_fixtures.sh: tags the encoded files with mutagen
and builds, byte by byte, the files no encoder makes (ID3v2.2, ID3v2.4 with a
footer, unsynchronised frames, Monkey's Audio headers, malformed containers).

Usage: make_audio_fixtures.py OUT_DIR   (OUT_DIR holds the encoded files)
"""
import os
import struct
import sys

from mutagen.apev2 import APEv2, APEValue, BINARY
from mutagen.id3 import (ID3, COMM, TALB, TCON, TDRC, TIT2, TPE1, TRCK)
from mutagen.oggvorbis import OggVorbis

OUT = sys.argv[1]


def path(name):
    return os.path.join(OUT, name)


def read(name):
    with open(path(name), 'rb') as f:
        return f.read()


def write(name, data):
    with open(path(name), 'wb') as f:
        f.write(data)


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def id3v2(version, frames, flags=0, padding=0, footer=False, ext=b''):
    """An ID3v2 tag of raw frames (already encoded) with padding."""
    body = ext + b''.join(frames) + b'\0' * padding
    head = b'ID3' + bytes([version, 0, flags]) + syncsafe(len(body))
    tag = head + body
    if footer:
        tag += b'3DI' + bytes([version, 0, flags]) + syncsafe(len(body))
    return tag


def frame23(fid, body, flags=0):
    return fid.encode() + struct.pack('>IH', len(body), flags) + body


def frame24(fid, body, flags=0):
    return fid.encode() + syncsafe(len(body)) + struct.pack('>H', flags) + body


def frame22(fid, body):
    return fid.encode() + struct.pack('>I', len(body))[1:] + body


def id3v1(title, artist, album, year, comment, track, genre):
    """ID3v1.1 when track > 0, else ID3v1.0 (texts as bytes, padded with NULs)."""
    def pad(b, n):
        return b[:n] + b'\0' * (n - len(b[:n]))
    block = b'TAG' + pad(title, 30) + pad(artist, 30) + pad(album, 30) + pad(year, 4)
    if track > 0:
        block += pad(comment, 28) + b'\0' + bytes([track])
    else:
        block += pad(comment, 30)
    return block + bytes([genre])


def ape_tag(items, version=2000):
    """APE items and footer (no header); items are (key, value bytes, flags)."""
    data = b''
    for key, value, flags in items:
        data += struct.pack('<II', len(value), flags) + key.encode('latin-1') + b'\0' + value
    footer = b'APETAGEX' + struct.pack('<IIII', version, len(data) + 32, len(items), 0) + b'\0' * 8
    return data + footer


base = read('base-8k.mp3')

# --- APE tags -------------------------------------------------------------
write('apev2-binary.tag', b'audio bytes ' * 20)
tag = APEv2()
tag['Artist'] = 'Künstler'
tag['Title'] = 'Titel – Eins'
tag['Track'] = '7'
tag['Comment'] = APEValue(bytes(range(256)) + b'\0' * 44, BINARY)
tag.save(path('apev2-binary.tag'))
write('apev1-cp1252.tag', b'audio bytes ' * 20 + ape_tag([
    ('Artist', 'Motörhead'.encode('cp1252'), 0),
    ('Title', 'Ace – of Spades €'.encode('cp1252'), 0),
], version=1000))

# --- ID3 tags on a short MPEG-2.5 Layer III stream ------------------------
write('id3v11-only.mp3', base + id3v1('Caf\xe9 Song'.encode('cp1252'), b'V1 Band', b'V1 Album', b'1999',
                                      b'V1 comment', 7, 17))
write('id3v10-only.mp3', base + id3v1(b'Ten Title', b'Ten Band', b'', b'1998', b'c' * 30, 0, 255))

write('id3v23.mp3', base)
t = ID3()
t.add(TIT2(encoding=1, text=['Títle 2.3']))
t.add(TPE1(encoding=0, text=['Artist 2.3']))
t.add(TALB(encoding=1, text=['Album 2.3']))
t.add(TDRC(encoding=0, text=['2003']))
t.add(TCON(encoding=0, text=['(17)Rock']))
t.add(TRCK(encoding=0, text=['3/12']))
t.add(COMM(encoding=1, lang='eng', desc='iTunNORM', text=[' 00000A10 00000B20']))
t.add(COMM(encoding=1, lang='eng', desc='', text=['A real comment']))
t.update_to_v23()
t.save(path('id3v23.mp3'), v2_version=3, v1=2)

write('id3v24.mp3', base)
t = ID3()
t.add(TIT2(encoding=3, text=['Title 2.4 ünï']))
t.add(TPE1(encoding=3, text=['Artist 2.4']))
t.add(TDRC(encoding=3, text=['2004-05-06']))
t.add(TCON(encoding=3, text=['Rock']))
t.add(TRCK(encoding=3, text=['8']))
t.save(path('id3v24.mp3'), v2_version=4, v1=0)

write('id3v24-footer.mp3', id3v2(4, [
    frame24('TIT2', b'\x03Footer Title'),
    frame24('TPE1', b'\x03Footer Band'),
    frame24('TDRC', b'\x032010'),
], flags=0x10, padding=20, footer=True) + base)

write('id3v22.mp3', id3v2(2, [
    frame22('TT2', b'\x00Title 2.2'),
    frame22('TP1', b'\x01\xff\xfeA\x00r\x00t\x00 \x002\x00.\x002\x00'),
    frame22('TAL', b'\x00Album 2.2'),
    frame22('TYE', b'\x001972'),
    frame22('TCO', b'\x00(17)'),
    frame22('COM', b'\x00eng\x00Comment 2.2'),
    frame22('TRK', b'\x0011'),
], padding=16) + base)

# Unsynchronised tag: the 00 after FF in the title is kept as stored.
write('id3v23-unsync.mp3', id3v2(3, [
    frame23('TIT2', b'\x00A\xff\x00B'),
    frame23('TPE1', b'\x00Unsync Band'),
], flags=0x80, padding=10) + base)

# Both tags: ID3v2 gives the title only, ID3v1 the rest.
write('both-tags.mp3', id3v2(3, [frame23('TIT2', b'\x00V2 Title')]) + base +
      id3v1(b'V1 Title', b'V1 Band', b'V1 Album', b'2000', b'V1 comment', 4, 8))

# --- Malformed ID3 tags -----------------------------------------------------
# A frame that claims almost 4 GiB.
write('id3-huge-frame.mp3', b'ID3\x03\x00\x00' + syncsafe(100) +
      b'TIT2' + struct.pack('>IH', 0xFFFFFFF0, 0) + b'\x00x' + b'\0' * 84 + base)
# A tag size of 0x7F7F7F7F read without masking, in a file of a few KB.
write('id3-huge-tag.mp3', b'ID3\x04\x00\x00\x7f\x7f\x7f\x7f' + frame24('TIT2', b'\x03Huge') + base)
# Extended headers smaller than what was read (skips that would be negative).
write('id3-negative-ext-v24.mp3', id3v2(4, [frame24('TIT2', b'\x03Ext4')], flags=0x40,
                                        ext=syncsafe(2) + b'\x01\x00', padding=4) + base)
write('id3-negative-ext-v23.mp3', id3v2(3, [frame23('TIT2', b'\x00Ext3')], flags=0x40,
                                        ext=struct.pack('>I', 0) + b'\x00\x00', padding=4) + base)

# --- WAV variants -----------------------------------------------------------
def riff_chunks(pcm_fmt, chunks):
    """A RIFF WAVE file of (id, data) chunks; odd chunks get their pad byte."""
    body = b'WAVE'
    for cid, data in chunks:
        body += cid + struct.pack('<I', len(data)) + data + (b'\0' if len(data) & 1 else b'')
    return b'RIFF' + struct.pack('<I', len(body)) + body


mono = read('plain-8k.wav')
fmt_chunk = mono[20:36]            # the 16 format bytes of sox's file
pcm = mono[44:]                    # 16000 bytes of 16-bit mono samples
info = b'INFO' + b'INAM' + struct.pack('<I', 5) + b'Tone\0' + b'\0' + b'IART' + struct.pack('<I', 4) + b'Sox\0'
write('list-info.wav', riff_chunks(fmt_chunk, [(b'fmt ', fmt_chunk), (b'LIST', info), (b'data', pcm)]))
write('odd-chunk.wav', riff_chunks(fmt_chunk, [(b'fmt ', fmt_chunk), (b'JUNK', b'abc'), (b'data', pcm)]))
write('data-before-fmt.wav', riff_chunks(fmt_chunk, [(b'data', pcm), (b'fmt ', fmt_chunk)]))
write('no-data.wav', riff_chunks(fmt_chunk, [(b'fmt ', fmt_chunk), (b'JUNK', b'\0' * 40)]))
# A stream written without final sizes: RIFF and data sizes are FFFFFFFF.
streamed = bytearray(riff_chunks(fmt_chunk, [(b'fmt ', fmt_chunk), (b'data', pcm)]))
streamed[4:8] = b'\xff\xff\xff\xff'
streamed[40:44] = b'\xff\xff\xff\xff'
write('streamed.wav', bytes(streamed))
# A recording cut short: the data chunk claims 32000 bytes, 16000 are there.
cut = bytearray(riff_chunks(fmt_chunk, [(b'fmt ', fmt_chunk), (b'data', pcm)]))
cut[40:44] = struct.pack('<I', 32000)
write('truncated.wav', bytes(cut))

# --- Monkey's Audio headers (no encoder in Debian) ---------------------------
def mac_new(version, compression, channels, rate, bits, total_frames, blocks_per_frame, final_blocks):
    descriptor = (b'MAC ' + struct.pack('<HH', version, 0) +
                  struct.pack('<IIIIIII', 52, 24, 0, 0, 4000, 0, 0) + b'\0' * 16)
    header = struct.pack('<HHIIIHHI', compression, 0, blocks_per_frame, final_blocks, total_frames,
                         bits, channels, rate)
    return descriptor + header + b'\x5a' * 4000


def mac_old(version, compression, flags, channels, rate, total_frames, final_blocks, peak):
    return (b'MAC ' + struct.pack('<HHHHIIIIII', version, compression, flags, channels, rate,
                                  44, 0, total_frames, final_blocks, peak) + b'\x5a' * 4000)


mac_tag = ape_tag([('Artist', b'MAC Band', 0), ('Title', b'MAC Song', 0),
                   ('Year', b'2002', 0), ('Track', b'0', 0)])
write('mac-3990.ape', mac_new(3990, 2000, 2, 8000, 16, 1, 73728, 8000) + mac_tag)
write('mac-3990-6ch.ape', mac_new(3990, 4000, 6, 48000, 24, 2, 73728, 24000) + mac_tag)
write('mac-3990-untagged.ape', mac_new(3990, 2000, 2, 8000, 16, 1, 73728, 8000))
# Version 3970: 294912 blocks per frame; flags 0x4 peak level, 0x10 seek
# elements, 0x20 no WAV header stored; 8-bit.
write('mac-3970-old.ape', mac_old(3970, 3000, 0x4 | 0x10 | 0x20 | 0x1, 1, 8000, 1, 8000, 64) + mac_tag)

# --- Malformed ASF and Ogg ----------------------------------------------------
ASF_HEADER = bytes.fromhex('3026B2758E66CF11A6D900AA0062CE6C')
ASF_FILEPROPS = bytes.fromhex('A1DCAB8C47A9CF118EE400C00C205365')


def asf(objects, count=None, header_size=None):
    body = b''.join(objects)
    size = header_size if header_size is not None else 30 + len(body)
    n = count if count is not None else len(objects)
    return ASF_HEADER + struct.pack('<QIBB', size, n, 1, 2) + body


fileprops = ASF_FILEPROPS + struct.pack('<Q', 104) + b'\0' * 80 + struct.pack('<I', 128000)
write('asf-small-object.wma', asf([fileprops, ASF_FILEPROPS + struct.pack('<Q', 10)]) + b'\0' * 64)
write('asf-past-end.wma', asf([fileprops, ASF_FILEPROPS + struct.pack('<Q', 1 << 20)]) + b'\0' * 64)
write('asf-huge-count.wma', asf([fileprops], count=0xFFFFFFFF) + b'\0' * 64)

# ffmpeg would write a comment as DESCRIPTION; mutagen adds the COMMENT field and
# a picture field (base64 text, which the reader shows by its size only).
ogg = OggVorbis(path('vorbis.ogg'))
ogg['COMMENT'] = 'Vorbis comment'
ogg['METADATA_BLOCK_PICTURE'] = 'QUJD' * 400
ogg.save()

vorbis = bytearray(read('vorbis.ogg'))
at = vorbis.find(b'\x03vorbis')
vorbis[at + 7:at + 11] = struct.pack('<I', 0x7FFFFFF0)   # vendor length far beyond the file
write('ogg-bogus-length.ogg', bytes(vorbis))
write('ogg-cut.ogg', read('vorbis.ogg')[:200])           # ends inside the second page

# --- WavPack variants -------------------------------------------------------
# No stored length: total samples FFFFFFFF, the duration comes from the blocks.
nolength = bytearray(read('wavpack-normal.wv'))
nolength[12:16] = b'\xff\xff\xff\xff'
write('wavpack-nolength.wv', bytes(nolength))
# An older file: RIFF with "fmt " and a "data" chunk that holds the 36-byte
# "wvpk" header (version 3, lossless high mode), then an APE tag.
old_header = (b'wvpk' + struct.pack('<IHHHHI', 3000, 3, 0, 0x10, 0, 8000) + b'\0' * 12)
old_fmt = struct.pack('<HHIIHH', 1, 2, 8000, 32000, 4, 16)
old_data = old_header + b'\x33' * (3000 - len(old_header))
write('wavpack-riff-old.wv', riff_chunks(old_fmt, [(b'fmt ', old_fmt), (b'data', old_data)]) +
      ape_tag([('Title', b'Old WavPack', 0)]))

# ASF header objects written by hand: content description, then extended
# descriptors in mixed case, a DWORD WM/Year after the string one, a title
# that overrides the standard one.
ASF_STREAMPROPS = bytes.fromhex('9107DCB7B7A9CF118EE600C00C205365')
ASF_CONTENT = bytes.fromhex('3326B2758E66CF11A6D900AA0062CE6C')
ASF_EXTCONTENT = bytes.fromhex('40A4D0D207E3D21197F000A0C95EA850')


def utf16(text):
    return (text + '\0').encode('utf-16-le')


def obj(guid, body):
    return guid + struct.pack('<Q', 24 + len(body)) + body


def descriptor(name, vtype, value):
    n = utf16(name)
    v = utf16(value) if vtype == 0 else value
    return struct.pack('<H', len(n)) + n + struct.pack('<HH', vtype, len(v)) + v


texts = [utf16('Standard Title'), utf16('ASF Band'), utf16('(c)'), utf16('ASF comment'), b'']
content = struct.pack('<5H', *[len(t) for t in texts]) + b''.join(texts)
ext = [descriptor('wm/albumtitle', 0, 'ASF Album'), descriptor('WM/Year', 0, '1995'),
       descriptor('WM/Year', 3, struct.pack('<I', 2001)), descriptor('WM/Track', 0, '5'),
       descriptor('WM/Genre', 0, 'Trip-Hop'), descriptor(' WM/Title ', 0, 'Extended Title'),
       descriptor('WM/TrackNumber', 0, '6')]
ext_body = struct.pack('<H', len(ext)) + b''.join(ext)
streamprops = obj(ASF_STREAMPROPS, b'\0' * 54 + struct.pack('<HHII', 0x161, 2, 44100, 16000) + b'\0' * 8)
fileprops_ok = obj(ASF_FILEPROPS, b'\0' * 76 + struct.pack('<I', 128000))
objects = [fileprops_ok, streamprops, obj(ASF_CONTENT, content), obj(ASF_EXTCONTENT, ext_body)]
header = asf(objects)
write('asf-tags.wma', header + b'\0' * (16000 - len(header)))
